/*
 * Turns the program's questions into Qt dialogs, and the way each dialog was closed back into a
 * plain answer. Ask creates a message box with Build, runs it modally and hands the closing button
 * to ResultOf along with the same button set, so a box closed in an unusual way still gets an
 * answer that fits the question. Choose offers a list of items as a popup menu or as a dialog of
 * radio buttons, and answers with an item index or -1. Both calls block until the user has
 * answered.
 */
#include "shell/Dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

const char* const kApplicationTitle = "Quorix Ormix";

namespace {

QMessageBox::StandardButton ButtonOf(MsgResult r)
{
    switch (r) {
    case MsgResult::Ok:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    }
    // NoButton is zero, so Build finds it in no button set and picks its own default.
    return QMessageBox::NoButton;
}

// An open modal dialog comes first, because a box parented to a window behind it could end up
// below it. The result is null when no window of the program is active, and the box then has no
// parent.
QWidget* DefaultParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

} // namespace

std::unique_ptr<QMessageBox> CDialogInteraction::Build(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                                       MsgResult defaultButton, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent ? parent : DefaultParent());
    box->setWindowTitle(kApplicationTitle);
    // Messages carry file names and link addresses, never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    switch (icon) {
    case MsgIcon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    QMessageBox::StandardButtons set;
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    switch (buttons) {
    case MsgButtons::Ok:
        set = QMessageBox::Ok;
        escape = QMessageBox::Ok;
        break;
    case MsgButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        // Without Cancel, Escape answers No.
        set = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    // The buttons have to exist before the default and escape buttons are set, since Qt looks both
    // up among the buttons of the box.
    box->setStandardButtons(set);
    QMessageBox::StandardButton def = ButtonOf(defaultButton);
    // A default that the box does not offer is replaced by the affirmative button: Cancel asked
    // for with YesNo becomes Yes, and Yes asked for with OkCancel becomes Ok.
    if (!(set & def))
        def = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? QMessageBox::Yes : QMessageBox::Ok;
    box->setDefaultButton(def);
    box->setEscapeButton(escape);
    return box;
}

MsgResult CDialogInteraction::ResultOf(int standardButton, MsgButtons buttons)
{
    switch (standardButton) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        // A box closed some other way answers as its escape button would.
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::YesNo:
            return MsgResult::No;
        default:
            return MsgResult::Cancel;
        }
    }
}

MsgResult CDialogInteraction::Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult defaultButton)
{
    auto box = Build(text, buttons, icon, defaultButton);
    const int r = box->exec();
    return ResultOf(r, buttons);
}

// The menu style uses just the text and enabled state of the items; title, texts, notes and
// defaultItem matter in the radio button dialog alone.
int CDialogInteraction::Choose(const ChoiceRequest& request)
{
    if (request.style == ChoiceRequest::Style::Menu) {
        QMenu menu(DefaultParent());
        for (size_t i = 0; i < request.items.size(); ++i) {
            QAction* a = menu.addAction(QString::fromStdString(request.items[i].text));
            a->setData(static_cast<int>(i));
            a->setEnabled(request.items[i].enabled);
        }
        QPoint at = QCursor::pos();
        // The anchor must point to a QWidget or be null, as the cast checks nothing. With an
        // anchor the menu opens at its lower left corner, otherwise at the mouse pointer.
        if (const auto* w = static_cast<const QWidget*>(request.anchor))
            at = w->mapToGlobal(w->rect().bottomLeft());
        QAction* chosen = menu.exec(at);
        return chosen ? chosen->data().toInt() : -1;
    }
    QDialog dlg(DefaultParent());
    dlg.setWindowTitle(QString::fromStdString(request.title));
    auto* lay = new QVBoxLayout(&dlg);
    for (const std::string& t : request.texts) {
        auto* l = new QLabel(QString::fromStdString(t), &dlg);
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        lay->addWidget(l);
    }
    auto* group = new QButtonGroup(&dlg);
    for (size_t i = 0; i < request.items.size(); ++i) {
        const auto& item = request.items[i];
        auto* b = new QRadioButton(QString::fromStdString(item.text), &dlg);
        b->setEnabled(item.enabled);
        b->setChecked(static_cast<int>(i) == request.defaultItem);
        // The item index doubles as the button id, so checkedId gives the answer directly.
        group->addButton(b, static_cast<int>(i));
        lay->addWidget(b);
        if (!item.note.empty()) {
            auto* note = new QLabel(QString::fromStdString(item.note), &dlg);
            note->setWordWrap(true);
            note->setTextFormat(Qt::PlainText);
            note->setContentsMargins(20, 0, 0, 6);
            note->setEnabled(item.enabled);
            lay->addWidget(note);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    // checkedId is -1 when no button is checked, so OK without a choice, possible when defaultItem
    // matches no item, answers like Cancel.
    return group->checkedId();
}
