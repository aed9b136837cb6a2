#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// One A4 design offered on the invoice tab: a miniature page drawn from boxes and lines, the
// design's name with a check mark when chosen, and its description in two lines at most (the
// whole of it as a tooltip). The banner shows in the miniature's header while one is given.
class _DesignPreviewCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 10;

    _DesignPreviewCard(QString value, QString label, QString description, bool selected, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    bool isSelected() const { return m_selected; }
    bool showsBanner() const { return !m_banner.isNull(); }
    void setSelected(bool selected);
    // The banner picture, or a null image for none.
    void setBanner(const QImage& banner);
    // The miniature page's width: the card's less its padding.
    int pageWidth() const { return width() - 2 * kPadding; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_value;
    QString m_label;
    QString m_description;
    bool m_selected = false;
    QImage m_banner;
    std::function<void()> m_onTap;
};
