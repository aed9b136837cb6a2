#pragma once

#include "features/gl/currencies_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;
class QVBoxLayout;

// The currencies of the business on "/currencies" as a table of cross rates against two chosen
// currencies: add, edit, switch the base, delete with undo. In the scope of
// "accounts.currencies".
class CurrenciesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 560;
    static constexpr int kSideBySideFrom = 380;

    explicit CurrenciesScreen(GlEnvironment env, QWidget* parent = nullptr);
    ~CurrenciesScreen() override;

    CurrenciesState& state() { return m_state; }

    void openCurrencyDialog(std::optional<int> editIndex = std::nullopt);
    void deleteCurrencyRow(const Currency& currency);
    void choose(bool first, int index);

    // The dialogs the flows ask; tests answer in their place.
    std::function<std::optional<CurrencyDialogResult>(QWidget* parent, const Currency* currency, const QString& baseCode)>
        editDialog;
    std::function<bool(QWidget* parent, const QString& newCode, const QString& oldCode, double rate)> askBaseSwitch;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool sideBySide() const { return width() >= kSideBySideFrom + 32; }
    void render();
    QWidget* codeChip(const QString& code, int index, QWidget* parent) const;

    CurrenciesState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_query;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    bool m_drawnSideBySide = false;
};
