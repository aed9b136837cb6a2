#pragma once

#include "features/gl/coa_journal_state.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;
class QVBoxLayout;

// Every journal entry of the business on "/coa-journal", whatever posted it, a page of 15 at a
// time with its totals, and the details of one entry with its balance check.
class CoaJournalScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOneRowFrom = 600;
    static constexpr int kTableWidth = 640;

    explicit CoaJournalScreen(GlEnvironment env, QWidget* parent = nullptr);
    ~CoaJournalScreen() override;

    CoaJournalState& state() { return m_state; }

    // The date picker (a calendar from 2015 to 2035); tests answer in its place.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickDate;

    // The actions behind the controls, for the controls and for tests.
    void loadCurrency();
    void pickFrom();
    void pickTo();
    void setDates(std::optional<QDate> from, std::optional<QDate> to);
    void clearDates();
    void toggleSort();
    void nextPage();
    void previousPage();
    void goBack();
    void showDetails(const JournalEntry& entry);
    QDialog* detailsDialog() const { return m_detailsDialog; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch();
    void reload();
    void render();
    QWidget* buildToolbar(int width);
    QWidget* buildTable(int width);
    QWidget* buildPager();
    void fillDetails(QDialog* dialog, const JournalEntry& entry, const CoaJournalState::Details& details);

    CoaJournalState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_listQuery;
    std::shared_ptr<LiveQuery> m_detailsQuery;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QDialog> m_detailsDialog;
    int m_renderedWidth = -1;
};
