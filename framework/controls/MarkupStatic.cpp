/*
 * Lays out, draws and hit-tests a text that holds link and overline tags. LayoutMarkup finds the
 * tags, has MarkupTokens cut the text between them, and places the tokens as rectangles carrying a
 * link index. Painting, hover and clicks read this same result, so what is drawn and what can be
 * clicked agree. The widget caches the layout for its current size and rebuilds it on the next use
 * after the text, font or size changes; size queries lay the text out afresh. A click needs a
 * press and a release on the same address and is answered later, from the event loop.
 */
#include "controls/MarkupStatic.h"

#include "controls/Colors.h"
#include "controls/FormWidgets.h"
#include "core/TextUtil.h"
#include "forms/Module.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <climits>

using namespace ormix;

namespace {

bool IsBlankChar(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Surrogate halves count as word characters so that a pair is never cut into two tokens. A comma
// is not in the set, so it stands alone and a line may break on either side of it.
bool IsWordChar(QChar c)
{
    static const QString extra = QStringLiteral("'\"!._()[]{}");
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate() || extra.contains(c);
}

bool IsTagBlank(char c)
{
    return c == ' ' || c == '\t';
}

enum class TagKind { LinkStart, LinkEnd, OverlineOn, OverlineOff, Other };

// "<A" is tested before "</A", the overline tags after both.
TagKind Classify(const std::string& tag)
{
    if (StartsWithNoCase(tag, "<A"))
        return TagKind::LinkStart;
    if (StartsWithNoCase(tag, "</A"))
        return TagKind::LinkEnd;
    if (StartsWithNoCase(tag, "<OVERLINE"))
        return TagKind::OverlineOn;
    if (StartsWithNoCase(tag, "</OVERLINE"))
        return TagKind::OverlineOff;
    return TagKind::Other;
}

// Changes ASCII letters only, byte for byte, so an offset found in the result is valid in the
// original string; MarkupHref depends on that.
std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}


} // namespace

std::string MarkupHref(const std::string& tag)
{
    size_t p = Lower(tag).find("href");
    if (p == std::string::npos)
        return {};
    // Steps over the four letters of the name, then over any mix of blanks and equals signs. A tag
    // that ends here has no value.
    p += 4;
    while (p < tag.size() && (IsTagBlank(tag[p]) || tag[p] == '='))
        ++p;
    if (p >= tag.size())
        return {};
    if (tag[p] == '"') {
        const size_t start = ++p;
        // The scan only decides which quote ends the value; backslashes stay in the returned text.
        for (; p < tag.size(); ++p) {
            if (tag[p] != '"')
                continue;
            // A quote after one backslash belongs to the value; after two it ends it.
            const bool escaped = p > start && tag[p - 1] == '\\' && !(p > start + 1 && tag[p - 2] == '\\');
            if (!escaped)
                return tag.substr(start, p - start);
        }
        // Without a closing quote the rest of the tag is the value.
        return tag.substr(start);
    }
    const size_t start = p;
    while (p < tag.size() && !IsTagBlank(tag[p]))
        ++p;
    return tag.substr(start, p - start);
}

// Each character lands in exactly one token, so joining the tokens restores the text: "Hi, you"
// gives "Hi", ",", " " and "you". Carriage returns and line feeds are neither blank nor word
// characters, so each becomes a token of its own, which LayoutMarkup relies on.
std::vector<QString> MarkupTokens(const QString& text)
{
    std::vector<QString> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        qsizetype j = i + 1;
        if (IsBlankChar(c)) {
            while (j < n && IsBlankChar(text[j]))
                ++j;
        } else if (IsWordChar(c)) {
            while (j < n && IsWordChar(text[j]))
                ++j;
        }
        out.push_back(text.mid(i, j - i));
        i = j;
    }
    return out;
}

// Finds tags with the same scan as LayoutMarkup; the two must change together, or the label text
// in a notification would differ from the text drawn.
std::string MarkupPlainText(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t lt = text.find('<', pos);
        if (lt == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, lt - pos);
        const size_t gt = text.find('>', lt);
        if (gt == std::string::npos)
            break;
        pos = gt + 1;
    }
    return out;
}

MarkupLayout LayoutMarkup(const std::string& text, const QFont& font, const QFont& linkFont, int width, int height)
{
    MarkupLayout out;
    const QFontMetrics fm(font);
    const QFontMetrics lfm(linkFont);
    const int lineHeight = fm.height();
    int x = 0;
    int y = 0;
    bool stopped = false;
    bool any = false;
    bool inLink = false;
    bool overline = false;
    int link = -1;

    // Places the text between two tags, going on from the x and y the previous run left. A word
    // with a tag inside it becomes separate tokens, which may end up on different lines.
    auto layRun = [&](const std::string& run) {
        for (const QString& t : MarkupTokens(QString::fromStdString(run))) {
            if (t == u"\r")
                continue;
            any = true;
            const bool lineFeed = t == u"\n";
            const bool blank = IsBlankChar(t[0]);
            const int w = lineFeed ? 0 : (inLink ? lfm : fm).horizontalAdvance(t);
            // With a width of 100, a token of 30 at x 80 would end at 110, so it moves down. At x
            // 0 a token stays even if it is wider than the box, since a new line would give it no
            // more room.
            if (lineFeed || (x > 0 && x + w > width)) {
                x = 0;
                y += lineHeight;
                // The bottom edge is tested only when a new line starts, so the first line is laid
                // out even in a box of height 0, and a line that begins above the edge is kept
                // whole.
                if (height >= 0 && y >= height) {
                    stopped = true;
                    return;
                }
                // The blank that caused the wrap is dropped so that the next word starts at the
                // left edge. Blanks after a line feed are kept as an indent.
                if (lineFeed || blank)
                    continue;
            }
            out.tokens.push_back({QRect(x, y, w, lineHeight), t, inLink ? link : -1, overline});
            x += w;
            out.width = std::max(out.width, x);
        }
    };

    size_t pos = 0;
    while (pos < text.size() && !stopped) {
        const size_t lt = text.find('<', pos);
        if (lt == std::string::npos) {
            layRun(text.substr(pos));
            break;
        }
        layRun(text.substr(pos, lt - pos));
        const size_t gt = text.find('>', lt);
        if (gt == std::string::npos || stopped)
            break; // a '<' without '>' ends the text
        const std::string tag = text.substr(lt, gt - lt);
        switch (Classify(tag)) {
        case TagKind::LinkStart:
            inLink = true;
            // A link without an address still gets an entry, which keeps the indexes in the tokens
            // in step with this list.
            out.links.push_back(MarkupHref(tag));
            link = static_cast<int>(out.links.size()) - 1;
            break;
        case TagKind::LinkEnd:
            inLink = false;
            break;
        case TagKind::OverlineOn:
            overline = true;
            break;
        case TagKind::OverlineOff:
            overline = false;
            break;
        case TagKind::Other:
            break;
        }
        pos = gt + 1;
    }
    // After a stop, y is already the bottom of the last line kept: lines of 16 in a box of 40
    // start at 0, 16 and 32, and the stop comes at 48. Otherwise y is the top of the last line, so
    // one line height is added.
    out.height = !any ? 0 : (stopped ? y : y + lineHeight);
    return out;
}

// ---- the label ----

CMarkupStatic::CMarkupStatic(QWidget* parent)
    : QWidget(parent)
    , m_linkColor(OrmixRgb(0, 0, 128))
    , m_hoverColor(OrmixRgb(128, 0, 128))
{
    // Without tracking, move events arrive only while a button is down and the hover colour would
    // not follow the pointer.
    setMouseTracking(true);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void CMarkupStatic::SetMarkup(const std::string& text)
{
    m_text = text;
    // The index belongs to the links of the old text.
    m_hovered = -1;
    Relayout();
}

void CMarkupStatic::SetLinkColor(int color)
{
    m_linkColor = color;
    update();
}

void CMarkupStatic::SetHoverColor(int color)
{
    m_hoverColor = color;
    update();
}

const QFont& CMarkupStatic::LinkFont() const
{
    if (!m_haveLinkFont) {
        m_linkFont = font();
        m_linkFont.setUnderline(true);
        m_haveLinkFont = true;
    }
    return m_linkFont;
}

// Only marks the layout as stale and announces that the size hints may differ; the measuring waits
// for the next call of Layout.
void CMarkupStatic::Relayout()
{
    m_layoutValid = false;
    updateGeometry();
    update();
}

const MarkupLayout& CMarkupStatic::Layout() const
{
    if (!m_layoutValid) {
        m_layout = LayoutMarkup(m_text, font(), LinkFont(), width(), height());
        m_layoutValid = true;
    }
    return m_layout;
}

int CMarkupStatic::LinkIndexAt(const QPoint& p) const
{
    for (const MarkupToken& t : Layout().tokens)
        if (t.rect.contains(p))
            return t.link;
    return -1;
}

std::string CMarkupStatic::LinkAt(const QPoint& p) const
{
    const int i = LinkIndexAt(p);
    return i < 0 ? std::string() : Layout().links[static_cast<size_t>(i)];
}

int CMarkupStatic::heightForWidth(int width) const
{
    // No bottom edge here, or the answer would be cut off at a given height.
    return LayoutMarkup(m_text, font(), LinkFont(), width, -1).height;
}

QSize CMarkupStatic::sizeHint() const
{
    // Half of INT_MAX is wide enough that only line feeds break lines, and leaves room for x + w
    // without overflow. The result is then capped: with an average character of 7 pixels, a
    // natural width of 900 becomes 420, while 300 stays.
    const int natural = LayoutMarkup(m_text, font(), LinkFont(), INT_MAX / 2, -1).width;
    const int w = std::min(natural, fontMetrics().averageCharWidth() * 60);
    return QSize(w, heightForWidth(w));
}

QSize CMarkupStatic::minimumSizeHint() const
{
    const int natural = LayoutMarkup(m_text, font(), LinkFont(), INT_MAX / 2, -1).width;
    const int w = std::min(natural, fontMetrics().averageCharWidth() * 12);
    return QSize(w, m_text.empty() ? 0 : fontMetrics().height());
}

void CMarkupStatic::paintEvent(QPaintEvent*)
{
    // The background is the parent's (or the widget's own fill when one is set), as for
    // any label; the text is drawn over it.
    QPainter p(this);
    const QColor normal = palette().color(foregroundRole());
    for (const MarkupToken& t : Layout().tokens) {
        QColor c = normal;
        if (t.link >= 0) {
            const int col = t.link == m_hovered ? m_hoverColor : m_linkColor;
            if (col != kDefaultColor)
                c = ReadableColor(col, palette().color(backgroundRole()));
            p.setFont(LinkFont());
        } else {
            p.setFont(font());
        }
        p.setPen(c);
        p.drawText(t.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, t.text);
        if (t.overline)
            p.drawLine(t.rect.left(), t.rect.top(), t.rect.right(), t.rect.top());
    }
}

void CMarkupStatic::mouseMoveEvent(QMouseEvent* e)
{
    const int i = LinkIndexAt(e->position().toPoint());
    setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (i != m_hovered) {
        m_hovered = i;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void CMarkupStatic::leaveEvent(QEvent* e)
{
    m_pressed.clear();
    m_hovered = -1;
    update();
    QWidget::leaveEvent(e);
}

void CMarkupStatic::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = LinkAt(e->position().toPoint());
    e->accept();
}

void CMarkupStatic::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    const std::string address = LinkAt(e->position().toPoint());
    // Addresses are compared, not link indexes, so two links to the same address count as one. A
    // link with an empty address is never reported.
    if (address.empty() || address != m_pressed)
        return;
    LinkNotify n;
    n.sender = this;
    n.controlId = m_id;
    n.code = -2001;
    n.address = address;
    n.labelText = PlainText();
    // Following a link may close the form this label sits on: answer it after the event.
    QTimer::singleShot(0, this, [this, n] {
        // The label is the timer's context, so this does not run once the label is gone. The
        // members are copied first because the handler may destroy the label; after the call no
        // member is read.
        const bool open = m_openUnhandled;
        const LinkHandler handler = m_handler;
        const int answer = handler ? handler(n) : 0;
        if (answer == 0 && open)
            QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(n.address)));
    });
}

void CMarkupStatic::resizeEvent(QResizeEvent* e)
{
    // The size hints do not depend on the current size, so there is no need for the geometry
    // update that Relayout makes.
    m_layoutValid = false;
    QWidget::resizeEvent(e);
}

void CMarkupStatic::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        // The link font is an underlined copy of the widget's font and would otherwise keep the
        // old one.
        m_haveLinkFont = false;
        Relayout();
    }
    QWidget::changeEvent(e);
}

// The handler keeps the bare module pointer, so the module must outlive the label's clicks.
// Without a module no handler is set and a click counts as unhandled.
CMarkupStatic* MakeMarkupLabel(const FormNode& node, CModule* module, QWidget* parent)
{
    auto* label = new CMarkupStatic(parent);
    label->SetControlId(node.id);
    label->SetMarkup(node.text);
    // Sub-dialog texts report to the module that owns the sub-dialog, which is this one.
    if (module)
        label->SetLinkHandler([module](const LinkNotify& n) { return module->FollowLink(n); });
    return label;
}
