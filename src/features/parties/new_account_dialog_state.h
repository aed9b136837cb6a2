#pragma once

#include "domain/parties/party_account_service.h"
#include "features/parties/parties_environment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The party account form without widgets: the type and its sections, the five fields, the
// group, the credit-limit and opening-balance rows, and the save of a new or an edited account.
class NewAccountDialogState {
public:
    struct Options {
        PartiesEnvironment env;
        std::optional<QString> type;     // fixed when given
        std::optional<Account> existing; // edit mode when given
    };
    enum class RowList { creditLimits, openingBalances };
    enum class NextField { none, accountNumber, phone };
    struct SaveOutcome {
        bool saved = false;
        CreatedPartyAccount ids;
        // The notification's text when not saved; empty when nothing was tried.
        QString error;
    };

    explicit NewAccountDialogState(Options options);

    // The loads of the opening, in order: currencies, groups, then an edited account's stored rows.
    void load();
    void loadCurrencies();
    void loadGroups();
    void loadExistingBalances();

    bool isEdit() const { return m_options.existing.has_value(); }
    bool typeFixed() const { return m_options.type.has_value() || isEdit(); }
    bool showsTypeChooser() const { return !typeFixed(); }
    const Options& options() const { return m_options; }

    // The types the chooser offers, in order ("other_income" is not among them).
    static QStringList typeChoices();
    static QString typeLabel(const QString& type);
    static QString openingHintKey(const QString& type);
    bool naturalIsDebit() const;

    QString title() const;
    QString nameLabelKey() const;
    QString nameHintKey() const;
    bool showsAccountNumber() const;
    bool showsContacts() const;
    bool showsGroup() const;
    bool showsCreditLimits() const;
    bool showsOpeningBalances() const;
    QString primaryLabelKey() const;
    // Off while saving, and in edit mode until the stored rows are in: a save before that
    // would take every stored balance for changed.
    bool primaryEnabled() const { return !saving && m_storedLoaded; }
    NextField nextAfterName() const;

    std::optional<QString> defaultCurrencyId() const;
    // The position of the row's currency among the loaded ones, else the first, else -1.
    int shownCurrencyIndex(const PartyCurrencyRow& row) const;
    // The chosen group when it is among the loaded ones.
    std::optional<QString> shownGroup() const;
    QString groupName(const QString& groupId) const;

    void chooseType(const QString& type);
    void chooseGroup(const std::optional<QString>& groupId);
    // After the quick-add of a group: the groups again, the new one chosen.
    void groupAdded(const QString& groupId);

    QList<PartyCurrencyRow>& rows(RowList list);
    const QList<PartyCurrencyRow>& rows(RowList list) const;
    void addRow(RowList list);
    void removeRow(RowList list, int index);
    bool canRemoveRows(RowList list) const { return rows(list).size() >= 2; }
    void setSide(int index, bool isDebit);
    void setCurrency(RowList list, int index, const QString& currencyId);
    void setAmount(RowList list, int index, const QString& text);

    // Checks the name, then writes. Asks for a push after a write.
    SaveOutcome save();

    QString type;
    QString name;
    QString phone;
    QString email;
    QString address;
    QString accountNumber;
    std::optional<QString> groupId;
    QList<Currency> currencies;
    QList<AccountGroup> groups;
    bool saving = false;

private:
    PartyAccountInput input() const;

    Options m_options;
    QHash<QString, QString> m_groupNames;
    QList<PartyCurrencyRow> m_creditRows;
    QList<PartyCurrencyRow> m_openingRows;
    bool m_storedLoaded = true;
    QString m_openingSig;
    QString m_limitsSig;
};
