#pragma once
// A static text with a small mark-up: <A HREF=...> links and <OVERLINE> words. The label
// draws and wraps the text itself and reports a click on a link to its form.
#include "core/ModuleBase.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// One laid-out piece of a mark-up text.
struct MarkupToken {
    QRect rect;
    QString text;
    int link = -1; // index into MarkupLayout::links; -1 outside links
    bool overline = false;
};

struct MarkupLayout {
    std::vector<MarkupToken> tokens;  // the tokens that are drawn, in text order
    std::vector<std::string> links;   // address of each link, in text order
    int height = 0;                   // bottom of the last line reached
    int width = 0;                    // right edge of the widest line
};

// The href value of a tag (its text from '<' up to, not including, '>'); empty without one.
std::string MarkupHref(const std::string& tag);
// Cuts text (without tags) into tokens: blank runs, words, and single other characters.
std::vector<QString> MarkupTokens(const QString& text);
// The text outside tags, up to a '<' that has no '>' after it.
std::string MarkupPlainText(const std::string& text);
// Lays the text out in a box of the given width; a height below 0 means no bottom edge.
MarkupLayout LayoutMarkup(const std::string& text, const QFont& font, const QFont& linkFont, int width, int height);

class CMarkupStatic : public QWidget {
public:
    explicit CMarkupStatic(QWidget* parent = nullptr);

    void SetMarkup(const std::string& text);
    const std::string& Markup() const { return m_text; }
    // The text without mark-up, as link notifications carry it.
    std::string PlainText() const { return MarkupPlainText(m_text); }

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }
    // 0x00BBGGRR; -1 draws links in the normal text colour.
    void SetLinkColor(int color);
    void SetHoverColor(int color);
    int LinkColor() const { return m_linkColor; }
    int HoverColor() const { return m_hoverColor; }
    // Opens a link the handler answers with 0 through the desktop (off by default).
    void SetOpenUnhandledLinks(bool on) { m_openUnhandled = on; }

    // The parent's side of a link notification; 0 means not handled.
    using LinkHandler = std::function<int(const LinkNotify&)>;
    void SetLinkHandler(LinkHandler handler) { m_handler = std::move(handler); }

    // Address of the link under a point of the client area; empty when none.
    std::string LinkAt(const QPoint& p) const;
    // The layout for the current size.
    const MarkupLayout& Layout() const;
    const std::string& PressedLink() const { return m_pressed; }
    int HoveredLink() const { return m_hovered; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    const QFont& LinkFont() const;
    int LinkIndexAt(const QPoint& p) const;
    void Relayout();

    std::string m_text;
    int m_id = 0;
    int m_linkColor;
    int m_hoverColor;
    bool m_openUnhandled = false;
    LinkHandler m_handler;
    std::string m_pressed;
    int m_hovered = -1;
    mutable QFont m_linkFont;
    mutable bool m_haveLinkFont = false;
    mutable bool m_layoutValid = false;
    mutable MarkupLayout m_layout;
};

// The widget of a form's mark-up or warning text; its link clicks go to the form's module.
struct FormNode;
class CModule;
CMarkupStatic* MakeMarkupLabel(const FormNode& node, CModule* module, QWidget* parent);
