#pragma once

#include "platform/business_files/account_meta.h"

#include <QFrame>

#include <functional>

class QToolButton;

// One business on the list: initial on a gradient chosen by id, name, last-opened label and
// a menu of pin, open folder, change location and delete, and "Locate file…" while the
// business's file is not where the entry says. Clicking the card opens it.
class AccountCard : public QFrame {
    Q_OBJECT
public:
    enum class CardAction { pin, openFolder, changeLocation, deleteStore, locateFile };
    using OnAction = std::function<void(CardAction)>;

    AccountCard(const AccountMeta& meta, int width, const QString& lastOpened, bool active, bool hasFile,
                std::function<void()> onOpen, OnAction onAction, QWidget* parent = nullptr);

    const AccountMeta& meta() const { return m_meta; }
    // The menu's entries in order, as shown.
    QStringList menuTexts() const;
    void trigger(CardAction action) { m_onAction(action); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AccountMeta m_meta;
    std::function<void()> m_onOpen;
    OnAction m_onAction;
    QToolButton* m_menuButton = nullptr;
};
