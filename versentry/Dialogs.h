#pragma once
#include "Checker.h"
#include "Http.h"

#include <QDialog>
#include <QUrl>
#include <functional>

class QCheckBox;
class QLineEdit;

enum class MsgIcon { Information, Warning, Critical };

// A message box titled for the product. The text also goes to standard error, so that runs
// started from a session script leave a trace.
void ShowVsMessage(QWidget* parent, MsgIcon icon, const QString& product, const QString& text);
// Yes/No with No preselected.
bool AskVsYesNo(QWidget* parent, const QString& product, const QString& text);

using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SystemUrlOpener();
// Only web addresses are handed to the system: a profile must not start programs or open files.
bool OpenDownloadPage(const QString& address, const UrlOpener& open);

// "%d.%d.%d.%d" of the program's version.
QString ProgramVersionText();
void ShowAboutBox(QWidget* parent, const QString& product);

enum class ConnectChoice { Connect, NotNow, NotToday, Options };

class CConnectDlg : public QDialog {
    Q_OBJECT
public:
    CConnectDlg(const CProfile& profile, QWidget* parent = nullptr);
    ConnectChoice Choice() const { return m_choice; }

private:
    ConnectChoice m_choice = ConnectChoice::NotNow;
};

QString NoticeText(const CProfile& profile);

class CNoticeDlg : public QDialog {
    Q_OBJECT
public:
    CNoticeDlg(const CProfile& profile, bool checkBoxEnabled, UrlOpener open, QWidget* parent = nullptr);
    bool IgnoreChecked() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Visit();

    const CProfile& m_profile;
    UrlOpener m_open;
    QCheckBox* m_ignore = nullptr;
};

class CAuthDlg : public QDialog {
    Q_OBJECT
public:
    CAuthDlg(const QString& product, AuthTarget target, const QString& host, QWidget* parent = nullptr);
    ~CAuthDlg() override;
    CCredentials Take();

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

std::optional<CCredentials> AskCredentialsDialog(QWidget* parent, const QString& product, AuthTarget target,
                                                 const QString& host);
