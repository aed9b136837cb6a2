#pragma once

#include "domain/accounting/fiscal_year_service.h"

#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QComboBox;
class QLabel;

// The selector of closed years above a list: "Current" for the working year, then each closed
// year; while a closed year is chosen it says the list is read-only. Hidden, and taking no
// space, while the business has no closed year. The chosen year lives in the screen.
class FiscalYearFilterBar : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<FiscalYear>&)>;

    explicit FiscalYearFilterBar(OnChanged onChanged, QWidget* parent = nullptr);

    void setSelected(const std::optional<FiscalYear>& selected);
    // The years offered; the application's closed years unless a caller sets them.
    void setClosedYears(std::vector<FiscalYear> years);

    QComboBox* yearBox() const { return m_box; }
    bool showsReadOnlyHint() const;

private:
    void rebuild();
    void onActivated(int index);

    OnChanged m_onChanged;
    std::optional<FiscalYear> m_selected;
    std::vector<FiscalYear> m_closedYears;
    bool m_followsApplication = true;
    QComboBox* m_box = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_lock = nullptr;
    ElidedLabel* m_hint = nullptr;
    bool m_rebuilding = false;
};
