#pragma once
// The About box: version, build time and the feedback link.
#include <QDialog>

#include <functional>
#include <string>

class QLabel;

class CAboutDlg : public QDialog {
public:
    // openLink opens the feedback address (a mailto: link).
    explicit CAboutDlg(std::function<bool(const std::string&)> openLink, QWidget* parent = nullptr);

    static std::string VersionLine();   // "Version 0.9.1.0"
    static std::string BuildLine();     // "Mar 12 2007 16:09:36"
    static std::string FeedbackLink();  // mailto: with the subject

    QLabel* FeedbackLabel() const { return m_feedback; }

private:
    QLabel* m_feedback;
};
