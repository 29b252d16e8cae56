#pragma once
// The widget types a form is built from, beyond Qt's own: a drop-down no wider than a
// readable field, a computed value that only grows, the column keeper of tables, and the
// bit-timing drawing.
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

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
    if (fm.horizontalAdvance(text) <= limit)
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
class CFormCombo : public QComboBox {
public:
    static constexpr int kMaxChars = 28;
    using QComboBox::QComboBox;

    QSize sizeHint() const override { return Capped(QComboBox::sizeHint()); }
    QSize minimumSizeHint() const override { return Capped(QComboBox::minimumSizeHint()); }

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

private:
    QSize Capped(QSize s) const
    {
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QSize text(fontMetrics().horizontalAdvance(QLatin1Char('x')) * kMaxChars, fontMetrics().height());
        const int cap = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, this).width();
        s.setWidth(std::min(s.width(), cap));
        return s;
    }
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

private:
    mutable int m_widest = 0;
};

// The records of a table are laid out one by one (a record may be a sub-dialog of its own);
// this keeps each column at one width in all of them, so their cells line up.
class CGridColumns : public QObject {
public:
    explicit CGridColumns(QWidget* grid) : QObject(grid) {}

    void AddRecord(QWidget* record, bool heading)
    {
        auto* lay = record ? qobject_cast<QGridLayout*>(record->layout()) : nullptr;
        if (!lay)
            return;
        m_records.push_back({record, lay, heading});
        record->installEventFilter(this);
        Sync();
    }

    void Sync()
    {
        if (m_syncing)
            return;
        m_syncing = true;
        std::vector<int> widths;
        for (const Record& r : m_records) {
            if (!r.widget)
                continue;
            for (int i = 0; i < r.layout->count(); ++i) {
                int row = 0, c = 0, rows = 1, cols = 1;
                r.layout->getItemPosition(i, &row, &c, &rows, &cols);
                QLayoutItem* item = r.layout->itemAt(i);
                if (!item || !item->widget())
                    continue;
                if (widths.size() < static_cast<size_t>(c + cols))
                    widths.resize(static_cast<size_t>(c + cols), 0);
                if (cols == 1)
                    widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], item->sizeHint().width());
            }
        }
        // A heading over several columns widens only the last of them, and only when it needs more.
        for (const Record& r : m_records) {
            if (!r.widget)
                continue;
            for (int i = 0; i < r.layout->count(); ++i) {
                int row = 0, c = 0, rows = 1, cols = 1;
                r.layout->getItemPosition(i, &row, &c, &rows, &cols);
                if (cols < 2 || !r.layout->itemAt(i)->widget())
                    continue;
                int sum = (cols - 1) * r.layout->horizontalSpacing();
                for (int k = c; k < c + cols; ++k)
                    sum += widths[static_cast<size_t>(k)];
                const int need = r.layout->itemAt(i)->widget()->sizeHint().width();
                if (need > sum)
                    widths[static_cast<size_t>(c + cols - 1)] += need - sum;
            }
        }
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
        if (ev->type() == QEvent::LayoutRequest)
            Sync();
        return QObject::eventFilter(obj, ev);
    }

private:
    struct Record {
        QPointer<QWidget> widget;
        QGridLayout* layout;
        bool heading;
    };
    std::vector<Record> m_records;
    bool m_syncing = false;
};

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
