#pragma once
// The widget types a form is built from, beyond Qt's own: a drop-down no wider than a
// readable field, a computed value that only grows, the column keeper of tables, the style of
// table cells' check boxes, and the bit-timing drawing.
#include "controls/FormScrollArea.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolTip>
#include <QtMath>

#include <algorithm>
#include <string>
#include <vector>

namespace fw {

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A label without a buddy shows its text as the dialog did: "&&" is "&", a lone "&" marks nothing.
inline QString PlainText(const std::string& s)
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
inline QString WrappedButtonText(const QString& text, const QFontMetrics& fm)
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

private:
    mutable int m_widest = 0;
};

// Space between the columns of a table.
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

// The style of check boxes and radio buttons in table cells: 3 px between box and text, and
// only the height box or text needs (as a "spacing: 3px" style sheet draws them). One for the
// program.
QStyle* CompactButtonStyle();

inline CGridColumns* GridColumnsOf(QWidget* w)
{
    return w ? w->findChild<CGridColumns*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// One bit as time quanta on a time line (sync, tseg1, tseg2, the sample point), or a message
// in its place.
class CBitTimingGraph : public QWidget {
public:
    explicit CBitTimingGraph(QWidget* parent);
    void ShowBit(int tseg1, int tseg2);
    void ShowText(const QString& text);
    bool ShowsBit() const { return m_message.isEmpty(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_tseg1 = 1, m_tseg2 = 1;
    QString m_message;
};

} // namespace fw
