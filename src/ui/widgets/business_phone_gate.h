#pragma once

#include "ui/state/business_phone_gate_state.h"
#include "ui/widgets/signed_in_check.h"

#include <QWidget>

#include <functional>
#include <memory>

class AppDatabase;
class CountryCodePicker;
class LiveQuery;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Stands around the workspace content: while the business has no phone on file it covers
// the content with a barrier that cannot be dismissed and a card asking for the number.
// It watches the phone row live, so a saved number lifts it by itself.
class BusinessPhoneGate : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // The open database; none when no business is open. Defaults to dbProvider.
        std::function<std::shared_ptr<AppDatabase>()> database;
        // Who saves the number, asked at the save. Defaults to the application's sign-in.
        WhoIsSignedIn signedIn;
        // Asks the sync engine for a push after a save.
        std::function<void()> schedulePush;
    };

    explicit BusinessPhoneGate(QWidget* child, Hooks hooks = {}, QWidget* parent = nullptr);
    ~BusinessPhoneGate() override;

    // Re-reads the open database; a different one than before gets its own live query.
    void refresh();

    const BusinessPhoneGateState& state() const { return m_state; }
    QWidget* barrier() const { return m_barrier; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watchFor(const std::shared_ptr<AppDatabase>& db);
    void buildCard();
    void save();
    void render();

    QWidget* m_child;
    Hooks m_hooks;
    BusinessPhoneGateState m_state;
    std::shared_ptr<AppDatabase> m_watched;
    std::shared_ptr<LiveQuery> m_query;

    QWidget* m_barrier = nullptr;
    QFrame* m_card = nullptr;
    CountryCodePicker* m_picker = nullptr;
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_spinner = nullptr;
};
