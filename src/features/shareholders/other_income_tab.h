#pragma once

#include "features/shareholders/other_income_state.h"
#include "base/perm_action.h"
#include "features/shareholders/shareholders_environment.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <memory>

class BackgroundReader;
class ListFrameReader;
class QVBoxLayout;

// "otherIncome" of the sales hub: income received into a cash or bank account and credited to a
// shareholder, over the list of what was recorded, with its filters and prints. Reads and the
// posting run on the worker; a reply after the tab has gone changes nothing.
class OtherIncomeTab : public QWidget {
    Q_OBJECT
public:
    explicit OtherIncomeTab(ShareholdersEnvironment env, QWidget* parent = nullptr);
    ~OtherIncomeTab() override;

    OtherIncomeFormState& form() { return m_form; }
    OtherIncomeListState& list() { return m_list; }
    const ShFormLists& lists() const { return m_lists; }
    QLineEdit* amountField() const { return m_amountField; }
    QLineEdit* descriptionField() const { return m_descriptionField; }
    const QString& failure() const { return m_failure; }

    void save();
    void loadNumber();
    void loadPage();
    void setCurrencyFilter(std::optional<QString> currencyId);
    void setDateFilter(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void showPage(int page);
    void printRange();
    void renderForm();
    void renderList();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadLists();
    bool may(PermAction action) const;
    QWidget* amountView(const OtherIncomeRow& row, QWidget* parent) const;
    QWidget* printButton(const OtherIncomeRow& row, QWidget* parent);

    ShareholdersEnvironment m_env;
    OtherIncomeFormState m_form;
    OtherIncomeListState m_list;
    ShFormLists m_lists;
    std::unique_ptr<ListFrameReader> m_listsReader;
    std::unique_ptr<ListFrameReader> m_pageReader;
    BackgroundReader* m_numberReader = nullptr;
    BackgroundReader* m_writer = nullptr;
    BackgroundReader* m_printReader = nullptr;
    QWidget* m_formCard = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QWidget* m_formBody = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_listBody = nullptr;
    QPointer<QLineEdit> m_amountField;
    QPointer<QLineEdit> m_descriptionField;
    QString m_failure;
    bool m_drawnWide = false;
};
