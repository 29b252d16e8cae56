#pragma once
// Items side by side at their natural width; what does not fit the width goes onto the
// next line, so a long row of settings never makes its form scroll sideways.
#include <QLayout>
#include <QList>

class CFlowLayout : public QLayout {
public:
    explicit CFlowLayout(QWidget* parent = nullptr, int hSpacing = 6, int vSpacing = 2);
    ~CFlowLayout() override;

    void SetHorizontalSpacing(int spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int Arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_hSpace;
    int m_vSpace;
};
