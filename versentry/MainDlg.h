/*
 * Ties the options window to the objects it works on: the window keeps a reference to a context,
 * reads and updates the settings in it, and implements the event and credential interfaces
 * privately, so that outside code cannot use it as either.
 */
#pragma once
#include "Checker.h"
#include "Dialogs.h"
#include "Settings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The window refers to this object and its referenced parts, so they must outlive it. settings is
// held by value, and StoreOptions and DetectNow keep it current.
struct CMainContext {
    const CProfile& profile;
    CSettingsStore& store;
    CUserSettings settings;
    CServerChecker& checker;
    UrlOpener openUrl;
};

// The options and status window (/gui).
class CMainDlg : public QDialog, private IHttpEvents, private ICredentialPrompt {
    Q_OBJECT
public:
    explicit CMainDlg(CMainContext& context, QWidget* parent = nullptr);

    void DetectNow();
    void VisitDownloadPage();
    void ShowAbout();
    // Stores the options; false when they could not be stored and the user chose to stay.
    bool StoreOptions();

protected:
    void reject() override;

private:
    void OnHttpEvent(HttpEvent event) override;
    std::optional<CCredentials> AskCredentials(AuthTarget target, const QString& host) override;
    void UpdateEnabled();
    void ShowLastRun();
    void Exit();

    CMainContext& m_ctx;
    QCheckBox* m_autoCheck = nullptr;
    QComboBox* m_period = nullptr;
    QButtonGroup* m_modes = nullptr;
    // Indexed by connection mode, like the button ids in m_modes.
    QList<QRadioButton*> m_modeButtons;
    QLabel* m_lastRun = nullptr;
    QLabel* m_status = nullptr;
};
