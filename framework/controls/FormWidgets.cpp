#include "controls/FormWidgets.h"

#include "controls/Colors.h"
#include "controls/FlowLayout.h"
#include "controls/FormScrollArea.h"
#include "controls/MarkupStatic.h"
#include "core/UserInteraction.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cstdio>

namespace {


QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A label without a buddy shows its text as the dialog did: "&&" is "&", a lone "&" marks nothing.
QString PlainText(const std::string& s)
{
    QString out;
    const QString in = Q(s);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

// Check boxes and radio buttons cannot wrap their text: long captions get line breaks
// between words, so a long option never makes its form wider than the pane.
QString WrappedButtonText(const QString& text, const QFontMetrics& fm)
{
    const int limit = fm.averageCharWidth() * 80;
    // No character is wider than the widest of the font: most captions fit without measuring.
    if (text.size() * fm.maxWidth() <= limit || fm.horizontalAdvance(text) <= limit)
        return text;
    QString out, line;
    for (const QString& word : text.split(' ')) {
        const QString next = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(next) > limit) {
            out += line + '\n';
            line = word;
        } else {
            line = next;
        }
    }
    return out + line;
}

// A drop-down no wider than a readable field: long items are elided in the closed box (the
// tooltip and the open list show them whole), so one long item does not widen its form.
// Its width follows its items, as Qt's adjust-to-contents policy would make it; the policy itself
// is not used because it makes the popup list at once, the costliest part of building a form, for
// lists that are mostly never opened.
class CFormCombo : public QComboBox {
public:
    static constexpr int kMaxChars = 28;

    explicit CFormCombo(QWidget* parent) : QComboBox(parent)
    {
        QAbstractItemModel* m = model();
        auto changed = [this] {
            m_hint = QSize();
            updateGeometry();
        };
        connect(m, &QAbstractItemModel::rowsInserted, this, changed);
        connect(m, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(m, &QAbstractItemModel::dataChanged, this, changed);
        connect(m, &QAbstractItemModel::modelReset, this, changed);
        connect(m, &QAbstractItemModel::layoutChanged, this, changed);
    }

    QSize sizeHint() const override { return Capped(ContentsHint()); }
    QSize minimumSizeHint() const override { return Capped(ContentsHint()); }

    void showPopup() override
    {
        // The open list is as wide as its longest item.
        if (QAbstractItemView* v = view())
            v->setMinimumWidth(v->sizeHintForColumn(0) + 2 * v->frameWidth() + 24);
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent* ev) override
    {
        if (isEditable()) {
            QComboBox::paintEvent(ev);
            return;
        }
        QStylePainter p(this);
        p.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        if (fontMetrics().horizontalAdvance(opt.currentText) > text.width())
            opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, text.width());
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }

    bool event(QEvent* ev) override
    {
        if (ev->type() == QEvent::ToolTip && toolTip().isEmpty()) {
            QStyleOptionComboBox opt;
            initStyleOption(&opt);
            const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
            if (fontMetrics().horizontalAdvance(currentText()) > text.width()) {
                QToolTip::showText(static_cast<QHelpEvent*>(ev)->globalPos(), currentText(), this);
                return true;
            }
        }
        return QComboBox::event(ev);
    }

    void changeEvent(QEvent* ev) override
    {
        if (ev->type() == QEvent::FontChange || ev->type() == QEvent::StyleChange)
            m_hint = QSize();
        QComboBox::changeEvent(ev);
    }

private:
    // The widths of item texts in this font. Forms repeat the same lists (a table has one per
    // record), so the widths are kept per font and resolution rather than laid out again for
    // every list.
    static QHash<QString, int>& KnownWidths(const QFont& font, const QFontMetrics& fm)
    {
        static QHash<QString, QHash<QString, int>> widths;
        return widths[font.key() + QLatin1Char('@') + QString::number(fm.fontDpi())];
    }

    QSize ContentsHint() const
    {
        if (m_hint.isValid() && m_hintEditable == isEditable())
            return m_hint;
        const QFontMetrics fm = fontMetrics();
        QSize s(0, 0);
        bool hasIcon = false;
        if (count() == 0)
            s.setWidth(7 * fm.horizontalAdvance(QLatin1Char('x')));
        QHash<QString, int>& known = KnownWidths(font(), fm);
        for (int i = 0; i < count(); ++i) {
            const QString text = itemText(i);
            auto it = known.constFind(text);
            if (it == known.constEnd())
                it = known.insert(text, fm.boundingRect(text).width());
            int w = *it;
            if (!itemIcon(i).isNull()) {
                hasIcon = true;
                w += iconSize().width() + 4;
            }
            s.setWidth(std::max(s.width(), w));
        }
        if (!placeholderText().isEmpty())
            s.setWidth(std::max(s.width(), fm.boundingRect(placeholderText()).width()));
        s.setHeight(std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2);
        if (hasIcon)
            s.setHeight(std::max(s.height(), iconSize().height() + 2));
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, s, this);
        m_hintEditable = isEditable();
        return m_hint;
    }

    QSize Capped(QSize s) const
    {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QSize text(fontMetrics().horizontalAdvance(QLatin1Char('x')) * kMaxChars, fontMetrics().height());
        const int cap = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this).width();
        s.setWidth(std::min(s.width(), cap));
        return s;
    }

    mutable QSize m_hint;
    mutable bool m_hintEditable = false;
};

// Table cells close check boxes and radio buttons up: 3 px between box and text, and only the
// height box or text needs. The drawing is that of a "spacing: 3px" style sheet, without a style
// sheet's cost on every cell (it was most of what a form of tables cost to build).
class CCompactButtonStyle : public QProxyStyle {
public:
    static constexpr int kSpacing = 3;
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override
    {
        if (m == PM_CheckBoxLabelSpacing || m == PM_RadioButtonLabelSpacing)
            return kSpacing;
        return QProxyStyle::pixelMetric(m, opt, w);
    }

    QSize sizeFromContents(ContentsType t, const QStyleOption* opt, const QSize& contents, const QWidget* w) const override
    {
        if (t != CT_CheckBox && t != CT_RadioButton)
            return QProxyStyle::sizeFromContents(t, opt, contents, w);
        const bool radio = t == CT_RadioButton;
        const int iw = pixelMetric(radio ? PM_ExclusiveIndicatorWidth : PM_IndicatorWidth, opt, w);
        const int ih = pixelMetric(radio ? PM_ExclusiveIndicatorHeight : PM_IndicatorHeight, opt, w);
        return QSize(contents.width() + iw + kSpacing, std::max(contents.height(), ih));
    }

    QRect subElementRect(SubElement e, const QStyleOption* opt, const QWidget* w) const override
    {
        if (e != SE_CheckBoxContents && e != SE_RadioButtonContents)
            return QProxyStyle::subElementRect(e, opt, w);
        // The text starts right after the box and the spacing.
        const bool radio = e == SE_RadioButtonContents;
        QRect r = visualRect(opt->direction, opt->rect,
                             subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, opt, w));
        r.setRect(r.left() + r.width() + kSpacing, opt->rect.y(), opt->rect.width() - r.width() - kSpacing,
                  opt->rect.height());
        return visualRect(opt->direction, opt->rect, r);
    }

    void drawControl(ControlElement e, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt);
        if ((e != CE_CheckBox && e != CE_RadioButton) || !button) {
            QProxyStyle::drawControl(e, opt, p, w);
            return;
        }
        // As the base style draws it, but with the rectangles above.
        const bool radio = e == CE_RadioButton;
        QStyleOptionButton part = *button;
        part.rect = subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, button, w);
        drawPrimitive(radio ? PE_IndicatorRadioButton : PE_IndicatorCheckBox, &part, p, w);
        part.rect = subElementRect(radio ? SE_RadioButtonContents : SE_CheckBoxContents, button, w);
        drawControl(radio ? CE_RadioButtonLabel : CE_CheckBoxLabel, &part, p, w);
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(radio ? SE_RadioButtonFocusRect : SE_CheckBoxFocusRect, button, w);
            drawPrimitive(PE_FrameFocusRect, &focus, p, w);
        }
    }
};

// One for the program: widgets do not own their style, and cells of closed forms may still
// be around when the application goes.
QStyle* CompactButtonStyle()
{
    static CCompactButtonStyle* style = nullptr;
    static QString base;
    if (!style || base != QApplication::style()->name()) {
        base = QApplication::style()->name();
        style = new CCompactButtonStyle(base); // an earlier one stays for the cells that use it
    }
    return style;
}

// A computed value only ever grows, so fields beside it stay put while the user types.
class CComputedLabel : public QLabel {
public:
    CComputedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        m_widest = fontMetrics().horizontalAdvance(QStringLiteral("000.000 MHz"));
    }
    QSize sizeHint() const override
    {
        QSize s = QLabel::sizeHint();
        m_widest = std::max(m_widest, s.width());
        s.setWidth(m_widest);
        return s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* ev) override
    {
        if (ev->type() == QEvent::FontChange)
            m_widest = fontMetrics().horizontalAdvance(QStringLiteral("000.000 MHz"));
        QLabel::changeEvent(ev);
    }
    // A value that explains itself is a keyboard stop; like every stop it shows the focus.
    void paintEvent(QPaintEvent* ev) override
    {
        QLabel::paintEvent(ev);
        if (!hasFocus())
            return;
        QPainter p(this);
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
    void focusInEvent(QFocusEvent* ev) override
    {
        QLabel::focusInEvent(ev);
        update();
    }
    void focusOutEvent(QFocusEvent* ev) override
    {
        QLabel::focusOutEvent(ev);
        update();
    }

    bool event(QEvent* ev) override
    {
        // The value can be selected with the mouse from the moment the pointer comes: a
        // selectable label lays its text out as a document, which cost a form of values more to
        // build than anything else of it (the size is the same either way).
        if (ev->type() == QEvent::Enter && !(textInteractionFlags() & Qt::TextSelectableByMouse)) {
            const Qt::FocusPolicy focus = focusPolicy(); // the "Why?" popup's, kept
            setTextInteractionFlags(Qt::TextSelectableByMouse);
            setFocusPolicy(focus);
        }
        return QLabel::event(ev);
    }

private:
    mutable int m_widest = 0;
};

constexpr int kGridSpacing = 4;

// The records of a table are laid out one by one (a record may be a sub-dialog of its own);
// this keeps each column at one width in all of them, so their cells line up.
class CGridColumns : public QObject {
public:
    explicit CGridColumns(QWidget* grid) : QObject(grid) {}

    // Sync once the records are added: each pass asks every cell of every record for its size.
    void AddRecord(QWidget* record, bool heading)
    {
        auto* lay = record ? qobject_cast<QGridLayout*>(record->layout()) : nullptr;
        if (!lay)
            return;
        m_records.push_back({record, lay, heading});
        record->installEventFilter(this);
    }

    void Sync()
    {
        if (m_syncing)
            return;
        m_syncing = true;
        WatchPane();
        std::vector<int> widths = Widths(false);
        // Headings wrap between words before the table grows wider than its form.
        const int avail = AvailableWidth();
        if (avail > 0 && Total(widths) > avail)
            widths = Widths(true);
        for (const Record& r : m_records) {
            if (!r.widget)
                continue;
            for (size_t c = 0; c < widths.size(); ++c)
                if (r.layout->columnMinimumWidth(static_cast<int>(c)) != widths[c])
                    r.layout->setColumnMinimumWidth(static_cast<int>(c), widths[c]);
            const int stretch = static_cast<int>(widths.size());
            if (r.layout->columnStretch(stretch) != 1)
                r.layout->setColumnStretch(stretch, 1);
        }
        m_syncing = false;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::LayoutRequest || (obj == m_pane && ev->type() == QEvent::Resize))
            Sync();
        return QObject::eventFilter(obj, ev);
    }

private:
    struct Record {
        QPointer<QWidget> widget;
        QGridLayout* layout;
        bool heading;
    };

    // Column widths: the widest cell of each column; a heading widens its column (the last of
    // those it stands over) only where it needs more, whole or wrapped to its longest word.
    std::vector<int> Widths(bool wrapHeadings) const
    {
        std::vector<int> widths;
        auto grow = [&](size_t upTo) {
            if (widths.size() < upTo)
                widths.resize(upTo, 0);
        };
        for (const Record& r : m_records) {
            if (!r.widget || r.heading)
                continue;
            for (int i = 0; i < r.layout->count(); ++i) {
                int row = 0, c = 0, rows = 1, cols = 1;
                r.layout->getItemPosition(i, &row, &c, &rows, &cols);
                QLayoutItem* item = r.layout->itemAt(i);
                if (!item || !item->widget())
                    continue;
                grow(static_cast<size_t>(c + cols));
                if (cols == 1)
                    widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], item->sizeHint().width());
            }
        }
        for (const Record& r : m_records) {
            if (!r.widget || !r.heading)
                continue;
            for (int i = 0; i < r.layout->count(); ++i) {
                int row = 0, c = 0, rows = 1, cols = 1;
                r.layout->getItemPosition(i, &row, &c, &rows, &cols);
                auto* label = qobject_cast<QLabel*>(r.layout->itemAt(i)->widget());
                if (!label)
                    continue;
                grow(static_cast<size_t>(c + cols));
                // Whole: the text on one line (a wrapping label's own hint is narrower than that).
                const int whole = label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, label->text()).width();
                const int need = wrapHeadings ? label->minimumSizeHint().width() : whole + 2 * label->margin() + 2;
                int sum = (cols - 1) * r.layout->horizontalSpacing();
                for (int k = c; k < c + cols; ++k)
                    sum += widths[static_cast<size_t>(k)];
                if (need > sum)
                    widths[static_cast<size_t>(c + cols - 1)] += need - sum;
            }
        }
        return widths;
    }

    int Total(const std::vector<int>& widths) const
    {
        int sum = 0;
        for (int w : widths)
            sum += w + kGridSpacing;
        return sum;
    }

    // The width the form gives the table: its pane, less the margins on both sides of it.
    int AvailableWidth() const
    {
        auto* table = qobject_cast<QWidget*>(parent());
        CFormScrollArea* area = table ? CFormScrollArea::Around(table) : nullptr;
        if (!area || !area->widget() || !area->widget()->isAncestorOf(table))
            return 0;
        const int left = table->mapTo(area->widget(), QPoint(0, 0)).x();
        return area->viewport()->width() - 2 * left;
    }

    void WatchPane()
    {
        auto* table = qobject_cast<QWidget*>(parent());
        CFormScrollArea* area = table ? CFormScrollArea::Around(table) : nullptr;
        if (area && area->viewport() != m_pane) {
            if (m_pane)
                m_pane->removeEventFilter(this);
            m_pane = area->viewport();
            m_pane->installEventFilter(this);
        }
    }

    std::vector<Record> m_records;
    QPointer<QWidget> m_pane;
    bool m_syncing = false;
};

CGridColumns* GridColumnsOf(QWidget* w)
{
    return w ? w->findChild<CGridColumns*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The records a sub-dialog adds to a table: its own top-level grid rows.
void RecordsOf(FormNode& n, std::vector<QWidget*>& out)
{
    for (auto& c : n.children) {
        if (c->type == NodeType::GridRow) {
            if (c->widget)
                out.push_back(c->widget);
        } else if (c->type == NodeType::Column || c->type == NodeType::Row) {
            RecordsOf(*c, out);
        }
    }
}

struct Builder {
    CModule* module;
    CModuleSubDlg* sub;
    QButtonGroup* radioGroup = nullptr;

    QWidget* Input(FormNode& n, QWidget* parent)
    {
        QWidget* w = nullptr;
        switch (n.type) {
        case NodeType::Check: {
            auto* b = new QCheckBox(parent);
            b->setText(WrappedButtonText(Q(n.text), b->fontMetrics()));
            w = b;
            break;
        }
        case NodeType::Radio: {
            auto* b = new QRadioButton(parent);
            b->setText(WrappedButtonText(Q(n.text), b->fontMetrics()));
            b->setAutoExclusive(false);
            if (n.groupStart || !radioGroup) {
                radioGroup = new QButtonGroup(parent);
                radioGroup->setExclusive(true);
            }
            radioGroup->addButton(b);
            w = b;
            break;
        }
        case NodeType::List:
        case NodeType::EditList: {
            auto* c = new CFormCombo(parent);
            c->setEditable(n.type == NodeType::EditList);
            c->setFocusPolicy(Qt::StrongFocus);
            c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            w = c;
            break;
        }
        case NodeType::Number:
        case NodeType::Text: {
            auto* e = new QLineEdit(parent);
            // Sized from the font, so a field keeps its width while it is typed in.
            const int chars = n.minWidth > 0 ? n.minWidth : (n.type == NodeType::Number ? 12 : 20);
            e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, QChar('0'))) + 10);
            // A text too long for the field shows its start (a name), not its end, until typed in.
            QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [e](int, int now) {
                if (now != 0 && !e->hasFocus())
                    e->setCursorPosition(0);
            });
            w = e;
            break;
        }
        default:
            break;
        }
        if (w)
            w->setObjectName(QString("ctrl_%1").arg(n.id));
        return w;
    }

    // The widget of a node without its label; containers recurse.
    QWidget* Make(FormNode& n, QWidget* parent)
    {
        QWidget* w = nullptr;
        switch (n.type) {
        case NodeType::Column:
            w = ColumnWidget(n, parent, nullptr);
            break;
        case NodeType::Row: {
            w = new QWidget(parent);
            auto* lay = new CFlowLayout(w);
            for (auto& c : n.children)
                AddInline(*c, w, lay);
            break;
        }
        case NodeType::Grid:
            w = GridWidget(n, parent);
            break;
        case NodeType::GridRow:
            w = RecordWidget(n, parent);
            break;
        case NodeType::Group: {
            auto* g = new QGroupBox(Q(n.text), parent);
            ColumnWidget(n, parent, g);
            w = g;
            break;
        }
        case NodeType::Static: {
            auto* l = new QLabel(PlainText(n.text), parent);
            l->setWordWrap(true);
            w = l;
            break;
        }
        case NodeType::Markup:
            w = MakeMarkupLabel(n, module, parent);
            break;
        case NodeType::Computed: {
            w = new CComputedLabel(Q(n.text), parent);
            break;
        }
        case NodeType::Warning: {
            // A small warning sign beside the text: colour is not the only mark of a warning.
            auto* box = new QWidget(parent);
            auto* hl = new QHBoxLayout(box);
            hl->setContentsMargins(0, 0, 0, 0);
            hl->setSpacing(4);
            auto* icon = new QLabel(box);
            const int side = box->fontMetrics().height();
            icon->setPixmap(box->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
            icon->setObjectName("WarningIcon");
            icon->setVisible(n.warningActive);
            QWidget* text = MakeMarkupLabel(n, module, box);
            hl->addWidget(icon, 0, Qt::AlignTop);
            hl->addWidget(text, 1);
            if (n.id)
                text->setObjectName(QString("ctrl_%1").arg(n.id));
            n.widget = text;
            n.labelWidget = icon;
            n.cellWidget = box;
            return box;
        }
        case NodeType::Placeholder: {
            w = new QWidget(parent);
            auto* lay = new QVBoxLayout(w);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(2);
            for (auto& c : n.children)
                if (QWidget* cw = Make(*c, w))
                    lay->addWidget(cw);
            break;
        }
        case NodeType::SubDialog:
            if (n.sub)
                w = BuildFormWidgets(n.sub->Model(), module, n.sub, parent);
            break;
        case NodeType::Separator: {
            auto* f = new QFrame(parent);
            f->setFrameShape(QFrame::HLine);
            f->setFrameShadow(QFrame::Sunken);
            w = f;
            break;
        }
        case NodeType::Stretch:
            return nullptr;
        case NodeType::ListBox: {
            auto* lw = new QListWidget(parent);
            for (const auto& line : n.items)
                lw->addItem(Q(line));
            lw->setMinimumHeight(200);
            w = lw;
            break;
        }
        case NodeType::Button: {
            auto* b = new QPushButton(Q(n.text), parent);
            auto cb = n.onClick;
            QObject::connect(b, &QPushButton::clicked, b, [cb] {
                if (cb)
                    cb();
            });
            w = b;
            break;
        }
        default:
            w = Input(n, parent);
            break;
        }
        if (w && n.id && w->objectName().isEmpty())
            w->setObjectName(QString("ctrl_%1").arg(n.id));
        n.widget = w;
        return w;
    }

    QWidget* MakeUnit(FormNode& n, QWidget* parent)
    {
        if (n.unit.empty())
            return nullptr;
        auto* u = new QLabel(Q(n.unit), parent);
        n.unitWidget = u;
        return u;
    }

    QWidget* MakeSpin(FormNode& n, QWidget* parent)
    {
        if (!n.spin)
            return nullptr;
        auto* box = new QWidget(parent);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* up = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        up->setAutoRepeat(true);
        up->setFocusPolicy(Qt::NoFocus);
        up->setMaximumHeight(12);
        auto* down = new QToolButton(box);
        down->setArrowType(Qt::DownArrow);
        down->setAutoRepeat(true);
        down->setFocusPolicy(Qt::NoFocus);
        down->setMaximumHeight(12);
        lay->addWidget(up);
        lay->addWidget(down);
        CModule* m = module;
        const int id = n.id;
        QObject::connect(up, &QToolButton::clicked, box, [m, id] { m->OnSpin(id, +1); });
        QObject::connect(down, &QToolButton::clicked, box, [m, id] { m->OnSpin(id, -1); });
        n.spinWidget = box;
        return box;
    }

    static bool HasLabel(const FormNode& n)
    {
        return !n.label.empty()
            && (n.type == NodeType::List || n.type == NodeType::EditList || n.type == NodeType::Number
                || n.type == NodeType::Text || n.type == NodeType::Computed);
    }

    // A field with its label, spin and unit inside a row: one item that wraps as a whole.
    void AddInline(FormNode& n, QWidget* parent, QLayout* lay)
    {
        if (n.type == NodeType::Stretch)
            return; // rows lay out at their natural width
        QWidget* label = nullptr;
        if (HasLabel(n)) {
            auto* l = new QLabel(Q(n.label), parent);
            n.labelWidget = l;
            label = l;
        }
        QWidget* field = Make(n, parent);
        if (auto* l = qobject_cast<QLabel*>(label); l && field && n.type != NodeType::Computed)
            l->setBuddy(field);
        QWidget* spin = MakeSpin(n, parent);
        QWidget* unit = MakeUnit(n, parent);
        if (!label && !spin && !unit) {
            if (field) {
                lay->addWidget(field);
                if (n.type == NodeType::Column || n.type == NodeType::Group || n.type == NodeType::Grid)
                    lay->setAlignment(field, Qt::AlignTop);
            }
            return;
        }
        auto* box = new QWidget(parent);
        auto* hl = new QHBoxLayout(box);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(4);
        for (QWidget* p : {label, field, spin, unit})
            if (p) {
                p->setParent(box);
                hl->addWidget(p, 0, Qt::AlignVCenter);
                if (p == field && spin)
                    hl->addSpacing(-4); // the spin buttons sit on the field
            }
        n.cellWidget = box;
        lay->addWidget(box);
    }

    // Table cells are dense: texts stay on one line, check boxes and compound cells close up.
    static void Compact(QWidget* w, const FormNode& c)
    {
        if (auto* l = qobject_cast<QLabel*>(w); l && c.type == NodeType::Static)
            l->setWordWrap(false);
        if (c.type == NodeType::Check || c.type == NodeType::Radio)
            w->setStyle(CompactButtonStyle());
        if ((c.type == NodeType::Row || c.type == NodeType::Column) && w) {
            if (auto* flow = dynamic_cast<CFlowLayout*>(w->layout()))
                flow->SetHorizontalSpacing(4);
            if (auto* grid = qobject_cast<QGridLayout*>(w->layout()))
                grid->setVerticalSpacing(0);
            for (const auto& cc : c.children)
                if (cc->widget)
                    Compact(cc->widget, *cc);
        }
    }

    // One cell of a grid: the field with its spin and unit, without the label.
    QWidget* GridCell(FormNode& c, QWidget* parent)
    {
        QWidget* field = Make(c, parent);
        Compact(field, c);
        QWidget* spin = MakeSpin(c, parent);
        QWidget* unit = MakeUnit(c, parent);
        if (!spin && !unit)
            return field;
        auto* box = new QWidget(parent);
        auto* hl = new QHBoxLayout(box);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(4);
        for (QWidget* p : {field, spin, unit})
            if (p) {
                p->setParent(box);
                hl->addWidget(p);
                if (p == field && spin)
                    hl->addSpacing(-4);
            }
        c.cellWidget = box;
        return box;
    }

    // One record of a table: its cells in the columns of a one-row grid.
    QWidget* RecordWidget(FormNode& r, QWidget* parent)
    {
        auto* w = new QWidget(parent);
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(kGridSpacing);
        grid->setVerticalSpacing(0);
        QButtonGroup* saved = radioGroup;
        radioGroup = nullptr;
        int col = 0;
        for (auto& cp : r.children) {
            QWidget* cw = cp->type != NodeType::Stretch ? GridCell(*cp, w) : nullptr;
            if (!cw) {
                // An empty column would lose its spacing, and the cells after it their place.
                cw = new QWidget(w);
                cw->setFixedSize(0, 0);
            }
            grid->addWidget(cw, 0, col, Qt::AlignLeft | Qt::AlignVCenter);
            ++col;
        }
        grid->setColumnStretch(col, 1);
        radioGroup = saved;
        r.widget = w;
        return w;
    }

    QWidget* GridWidget(FormNode& n, QWidget* parent)
    {
        auto* w = new QWidget(parent);
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(2);
        auto* columns = new CGridColumns(w);
        bool anyHeading = false;
        for (const auto& h : n.items)
            anyHeading = anyHeading || !h.empty();
        if (anyHeading) {
            auto* head = new QWidget(w);
            auto* grid = new QGridLayout(head);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setHorizontalSpacing(kGridSpacing);
            // A heading stands over its column and the columns without heading after it.
            for (size_t col = 0; col < n.items.size(); ++col) {
                if (n.items[col].empty())
                    continue;
                size_t span = 1;
                while (col + span < n.items.size() && n.items[col + span].empty())
                    ++span;
                auto* label = new QLabel(PlainText(n.items[col]), head);
                // A heading takes the width of the columns it stands over, which make room for it
                // (whole, or wrapped where the form is narrow).
                label->setWordWrap(true);
                QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                policy.setHeightForWidth(true);
                label->setSizePolicy(policy);
                // The whole width of its columns (an aligned label would get its own narrower hint).
                grid->addWidget(label, 0, static_cast<int>(col), 1, static_cast<int>(span), Qt::AlignBottom);
            }
            // Every column holds something, so the spacing between columns is the records' one.
            for (size_t col = 0; col < n.items.size(); ++col) {
                auto* stub = new QWidget(head);
                stub->setFixedSize(0, 0);
                grid->addWidget(stub, 0, static_cast<int>(col));
            }
            lay->addWidget(head);
            columns->AddRecord(head, true);
        }
        for (auto& rp : n.children) {
            FormNode& r = *rp;
            QWidget* cw = Make(r, w);
            if (!cw)
                continue;
            lay->addWidget(cw);
            AddRecords(columns, r);
        }
        columns->Sync();
        return w;
    }

    static void AddRecords(CGridColumns* columns, FormNode& r)
    {
        if (r.type == NodeType::GridRow) {
            columns->AddRecord(r.widget, false);
        } else if (r.type == NodeType::SubDialog && r.sub) {
            std::vector<QWidget*> records;
            RecordsOf(r.sub->Model().root, records);
            for (QWidget* rec : records)
                columns->AddRecord(rec, false);
        }
    }

    // Labelled fields line up: label, field (with spin), unit.
    QWidget* ColumnWidget(FormNode& n, QWidget* parent, QWidget* into)
    {
        QWidget* w = into ? into : new QWidget(parent);
        auto* grid = new QGridLayout(w);
        if (!into)
            grid->setContentsMargins(0, 0, 0, 0);
        else
            grid->setContentsMargins(6, 6, 6, 6); // a group's frame is margin enough
        grid->setColumnStretch(3, 1);
        int row = 0;
        QButtonGroup* saved = radioGroup;
        radioGroup = nullptr;
        for (auto& cp : n.children) {
            FormNode& c = *cp;
            if (c.type == NodeType::Stretch) {
                grid->setRowStretch(row++, 1);
                continue;
            }
            if (HasLabel(c)) {
                auto* l = new QLabel(Q(c.label), w);
                c.labelWidget = l;
                grid->addWidget(l, row, 0);
                QWidget* field = Make(c, w);
                QWidget* spin = MakeSpin(c, w);
                if (spin) {
                    auto* box = new QWidget(w);
                    auto* hl = new QHBoxLayout(box);
                    hl->setContentsMargins(0, 0, 0, 0);
                    hl->setSpacing(0);
                    hl->addWidget(field);
                    hl->addWidget(spin);
                    hl->addStretch(1);
                    field->setParent(box);
                    spin->setParent(box);
                    grid->addWidget(box, row, 1);
                } else if (field) {
                    grid->addWidget(field, row, 1, Qt::AlignLeft);
                }
                if (field && c.type != NodeType::Computed)
                    l->setBuddy(field);
                if (QWidget* u = MakeUnit(c, w)) {
                    // A computed value reads with its unit; an input's unit lines up in its column.
                    if (c.type == NodeType::Computed && field) {
                        auto* box = new QWidget(w);
                        auto* hl = new QHBoxLayout(box);
                        hl->setContentsMargins(0, 0, 0, 0);
                        field->setParent(box);
                        u->setParent(box);
                        hl->addWidget(field);
                        hl->addWidget(u);
                        hl->addStretch(1);
                        grid->addWidget(box, row, 1, 1, 2);
                    } else {
                        grid->addWidget(u, row, 2);
                    }
                }
            } else if (QWidget* cw = Make(c, w)) {
                grid->addWidget(cw, row, 0, 1, 4);
            }
            ++row;
        }
        radioGroup = saved;
        return w;
    }
};

void AttachAll(FormModel& model, CModule* module, CModuleSubDlg* sub)
{
    model.ForEach([&](FormNode& n) {
        if (n.ctrl && n.widget)
            n.ctrl->AttachWidget(n.widget);
        if (n.widget) {
            n.widget->setEnabled(n.enabled);
            if (n.labelWidget)
                n.labelWidget->setEnabled(n.enabled);
            if (n.spinWidget)
                n.spinWidget->setEnabled(n.enabled);
            if (!n.visible)
                SetNodeVisible(n, false);
        }
        if (n.id) {
            int tc = sub ? sub->TextColor(n.id) : (module ? module->TextColor(n.id) : kDefaultColor);
            int bc = sub ? sub->BackColor(n.id) : (module ? module->BackColor(n.id) : kDefaultColor);
            if (tc != kDefaultColor || bc != kDefaultColor)
                ApplyNodeColors(n, tc, bc);
        }
    });
}

} // namespace

QWidget* BuildFormWidgets(FormModel& model, CModule* module, CModuleSubDlg* sub, QWidget* parent)
{
    Builder b{module, sub};
    QWidget* w = b.ColumnWidget(model.root, parent, nullptr);
    model.root.widget = w;
    AttachAll(model, module, sub);
    if (sub)
        sub->OnWidgetsBuilt();
    return w;
}

void SetNodeEnabled(FormNode& n, bool on)
{
    n.enabled = on;
    if (n.ctrl) {
        n.ctrl->SetWindowEnabled(on);
        if (on && n.widget)
            n.ctrl->UpdateFromRegister();
    }
    if (n.widget)
        n.widget->setEnabled(on);
    if (n.labelWidget)
        n.labelWidget->setEnabled(on);
    if (n.unitWidget)
        n.unitWidget->setEnabled(on);
    if (n.spinWidget)
        n.spinWidget->setEnabled(on);
}

void SetNodeVisible(FormNode& n, bool show)
{
    n.visible = show;
    if (n.ctrl)
        n.ctrl->SetShown(show);
    for (QWidget* w : {n.widget, n.labelWidget, n.unitWidget, n.spinWidget, n.cellWidget})
        if (w)
            w->setVisible(show);
}

void PlaceEmbeddedWidgets(FormNode& host, FormNode& subNode, QWidget* widget)
{
    if (!host.widget || !widget)
        return;
    if (QLayout* lay = host.widget->layout())
        lay->addWidget(widget);
    if (host.type == NodeType::Grid)
        if (CGridColumns* columns = GridColumnsOf(host.widget)) {
            Builder::AddRecords(columns, subNode);
            columns->Sync();
        }
}

void SetNodeText(FormNode& n, const std::string& text)
{
    n.text = text;
    if (!n.widget)
        return;
    if (n.type == NodeType::Markup || n.type == NodeType::Warning) {
        if (auto* label = dynamic_cast<CMarkupStatic*>(n.widget))
            label->SetMarkup(text);
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(n.widget))
        l->setText(n.type == NodeType::Static ? PlainText(text) : Q(text));
    else if (auto* g = qobject_cast<QGroupBox*>(n.widget))
        g->setTitle(Q(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(n.widget))
        b->setText(n.type == NodeType::Button ? Q(text) : WrappedButtonText(Q(text), b->fontMetrics()));
    else if (auto* e = qobject_cast<QLineEdit*>(n.widget))
        e->setText(Q(text));
}

void SetNodeLabel(FormNode& n, const std::string& label)
{
    n.label = label;
    if (auto* l = qobject_cast<QLabel*>(n.labelWidget))
        l->setText(Q(label));
}

void ApplyNodeColors(FormNode& n, int textColor, int backColor)
{
    QWidget* w = n.widget;
    if (!w)
        return;
    // Default colours on a widget that never had others: nothing to bring back. (Every field
    // asks for its default background each time it shows its register.)
    const bool recolored = w->property("ormixPalette").isValid();
    if (!recolored && textColor == kDefaultColor && backColor == kDefaultColor)
        return;
    // Remember the palette the style gave, so the default colours can come back.
    if (!recolored)
        w->setProperty("ormixPalette", QVariant::fromValue(w->palette()));
    QPalette p = w->property("ormixPalette").value<QPalette>();
    if (textColor != kDefaultColor) {
        p.setColor(QPalette::WindowText, ReadableColor(textColor, p.color(QPalette::Window)));
        p.setColor(QPalette::Text, ReadableColor(textColor, p.color(QPalette::Base)));
        p.setColor(QPalette::ButtonText, ReadableColor(textColor, p.color(QPalette::Button)));
    }
    if (backColor != kDefaultColor) {
        p.setColor(QPalette::Base, ToQColor(backColor));
        p.setColor(QPalette::Text, QColor(0, 0, 0));
    }
    w->setPalette(p);
    w->update();
}

void ShowWarningNode(FormNode& n, bool condition, const std::string& detail,
                     const std::function<void(int, int)>& setTextColor)
{
    const bool textual = n.type == NodeType::Warning || n.type == NodeType::Static || n.type == NodeType::Markup;
    if (textual) {
        if (!detail.empty())
            SetNodeText(n, detail);
        n.warningActive = condition;
        SetNodeVisible(n, condition || !detail.empty());
        if (n.type == NodeType::Warning && n.labelWidget)
            n.labelWidget->setVisible(condition && n.visible);
    }
    // "Black" is the palette's own text colour, so dark desktops stay readable.
    setTextColor(n.id, condition ? kWarningTextColor : kDefaultColor);
}

bool ValidateModelControls(FormModel& model, bool interactive, CModule* module, std::vector<std::string>* problems)
{
    auto refuse = [&](const std::string& label, const char* what) {
        const std::string text = "\"" + label + "\" " + what;
        if (problems)
            problems->push_back(text);
        else if (!interactive && module)
            std::fprintf(stderr, "ormixcfg: %s: %s\n", module->DisplayName().c_str(), text.c_str());
    };
    bool ok = true;
    std::function<bool(FormNode&)> walk = [&](FormNode& n) -> bool {
        if (!n.visible)
            return true;
        if (n.type == NodeType::SubDialog && n.sub)
            return n.sub->ValidateControls(interactive, problems);
        if (n.ctrl && n.enabled && n.ctrl->IsAttached()) {
            if (auto* v = dynamic_cast<CSetValue*>(n.ctrl)) {
                bool good = false;
                v->GetValue(&good, interactive);
                if (!good) {
                    if (interactive)
                        FocusFailedControl(v->GetWnd());
                    refuse(v->Label(), "holds a value outside its range");
                    if (!problems)
                        return false;
                    ok = false;
                }
            } else if (auto* m = dynamic_cast<CSetMode*>(n.ctrl)) {
                bool good = false;
                int sel = m->GetSelection(&good, interactive);
                if (!good) {
                    refuse(m->Label(), "holds a value outside its range");
                } else if (sel < 0) {
                    if (interactive) {
                        ShowMessage("Selection is not valid", MsgIcon::Error);
                        FocusFailedControl(m->GetWnd());
                    }
                    refuse(m->Label(), "holds a value none of its items has");
                }
                if (!good || sel < 0) {
                    if (!problems)
                        return false;
                    ok = false;
                }
            }
        }
        for (auto& c : n.children)
            if (!walk(*c) && !problems)
                return false;
        return true;
    };
    return walk(model.root) && ok;
}

std::string StripMarkupTags(const std::string& text)
{
    std::string out;
    bool tag = false;
    for (char c : text) {
        if (tag) {
            if (c == '>')
                tag = false;
        } else if (c == '<') {
            tag = true;
        } else {
            out += c;
        }
    }
    return out;
}
