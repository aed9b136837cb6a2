#pragma once

#include "features/gl/fiscal_year_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;
class QVBoxLayout;

// The form that adds or edits a fiscal year, or, right after a close, must add the next one:
// then neither Escape nor a click beside it closes it, only a save.
class FiscalYearFormDialog : public QDialog {
    Q_OBJECT
public:
    FiscalYearFormDialog(GlEnvironment env, std::optional<FiscalYear> editing, std::optional<FiscalPeriodProposal> suggested,
                         bool nextYearMode, QWidget* parent = nullptr);

    FiscalYearFormState& state() { return m_state; }
    // Reads the fields, saves, and closes when the save went through.
    void save();
    // The pickers; tests answer in their place.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickDate;
    std::function<std::optional<QTime>(QWidget* parent, const QTime& initial)> pickTime;
    void reject() override;

private:
    void render();
    QWidget* dateField(const QString& labelKey, bool endField, QWidget* parent);

    FiscalYearFormState m_state;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};

// The fiscal years of the business: the second tab of the accounts hub, in the scope of
// "accounts.fiscalYear". Lists, adds, edits, closes at a chosen moment, reopens and deletes.
class FiscalYearScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTableWidth = 1064;

    explicit FiscalYearScreen(GlEnvironment env, QWidget* parent = nullptr);
    ~FiscalYearScreen() override;

    FiscalYearScreenState& state() { return m_state; }

    void openForm(std::optional<FiscalYear> editing = std::nullopt);
    void confirmClose(const FiscalYear& year);
    void confirmDeleteClosing(const FiscalYear& year);
    void confirmDeleteRecord(const FiscalYear& year);
    QDialog* formDialog() const { return m_form; }

    // The dialogs a flow asks; tests answer in their place. The closing moment: none when cancelled.
    std::function<std::optional<QDateTime>(QWidget* parent, FiscalYearScreenState::CloseAt& choice)> askCloseAt;
    std::function<bool(QWidget* parent, const QString& message, const QString& title, const QString& confirmLabel)> confirm;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* buildTable();
    void openFormDialog(FiscalYearFormDialog* dialog);

    FiscalYearScreenState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_query;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QDialog> m_form;
    bool m_loaded = false;
    int m_renderedWide = -1;
};
