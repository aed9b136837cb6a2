#pragma once

#include "ui/state/report_currency_picker_state.h"

#include <QPointer>
#include <QWidget>

#include <QMenu>

// The currency chip of every report screen's top bar: the code of the currency all reports
// show their amounts in, accented while it is not the base currency, and a menu of the
// business's currencies. The choice is held for the run of the application only, shared by
// every report screen. With fewer than two currencies it shows nothing and takes no room.
class ReportCurrencyPicker : public QWidget {
    Q_OBJECT
public:
    explicit ReportCurrencyPicker(QWidget* parent = nullptr);

    ReportCurrencyPickerState state() const;
    QString chipText() const { return state().chipText(); }
    // Opens the menu under the chip; it stays open until a pick or a click elsewhere.
    void openMenu();
    QMenu* menu() const { return m_menu; }
    // What a pick of the entry does, as a click on it.
    void pick(const QString& currencyId);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    QPointer<QMenu> m_menu;
};
