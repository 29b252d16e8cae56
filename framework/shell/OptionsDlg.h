#pragma once
// "Options": the three output options of the project, optionally kept as the user's defaults.
#include "core/ProjDocBase.h"

#include <QDialog>

class QCheckBox;

class COptionsDlg : public QDialog {
public:
    COptionsDlg(const ProjectOptions& options, QWidget* parent = nullptr);

    ProjectOptions Options() const;
    bool SetAsDefault() const;

    QCheckBox* CommentsBox() const { return m_comments; }
    QCheckBox* UserCommentsBox() const { return m_userComments; }
    QCheckBox* DefaultsBox() const { return m_defaults; }
    QCheckBox* SetAsDefaultBox() const { return m_setDefault; }

    // Runs the dialog on the document's options; true when OK changed them.
    static bool Run(CProjDocBase& doc, QWidget* parent);
    // What OK does.
    static void Apply(CProjDocBase& doc, const ProjectOptions& options, bool setAsDefault);

private:
    QCheckBox* m_comments;
    QCheckBox* m_userComments;
    QCheckBox* m_defaults;
    QCheckBox* m_setDefault;
};
