/*
 * Checks which tabs the purchases hub shows and opens for given rights, and how its new-purchase
 * tab lives from entry to checkout. Both tests build the hub from the fixture's env(), which
 * points at m_rights, so rights are set before a hub is made. The second test drives a single hub
 * through tab switches, a saved purchase and the events that remove the finished screen, comparing
 * screen pointers to tell a kept screen from a rebuilt one.
 */
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchases_hub_screen.h"
#include "features/purchases/purchases_screen.h"
#include "purchases_fixture.h"
#include "support/wait.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each letter of the second text grants one action on the module: {"sales.invoices", "vaed"}
// grants four. An empty text leaves the module with an empty set.
PermissionMap rightsOf(std::initializer_list<std::pair<const char*, const char*>> grants)
{
    PermissionMap rights;
    for (const auto& [module, actions] : grants) {
        PermActionSet set;
        for (const char* a = actions; *a; ++a)
            set.insert(permActionOfLetter(*a));
        rights.set(QString::fromLatin1(module), set);
    }
    return rights;
}

} // namespace

TEST_F(PurchaseEditorTest, TheHubShowsTheTabsTheRightsAllow)
{
    struct Case {
        const char* name;
        PermissionMap rights;
        QStringList shown;
        QString open;
    };
    // The lists are compared in order, so they fix the sequence of the tabs as well. Viewing alone
    // brings neither "newPurchase" nor "transit", and rights on sales only leave the hub with no
    // tab and no body.
    const Case cases[] = {
        {"every right",
         allPermissions(),
         {QStringLiteral("allPurchases"), QStringLiteral("newPurchase"), QStringLiteral("purchaseReturns"),
          QStringLiteral("transit"), QStringLiteral("transits")},
         QStringLiteral("allPurchases")},
        {"view purchases without adding",
         rightsOf({{"purchases.invoices", "v"}}),
         {QStringLiteral("allPurchases")},
         QStringLiteral("allPurchases")},
        {"view transits without receiving",
         rightsOf({{"purchases.transit", "v"}}),
         {QStringLiteral("transits")},
         QStringLiteral("transits")},
        {"returns only",
         rightsOf({{"purchases.returns", "v"}}),
         {QStringLiteral("purchaseReturns")},
         QStringLiteral("purchaseReturns")},
        {"none of the three", rightsOf({{"sales.invoices", "vaed"}}), {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_rights.setPermissions(c.rights);
        PurchasesHubScreen hub(env());
        EXPECT_EQ(hub.shownTabKeys(), c.shown);
        EXPECT_EQ(hub.openTabKey(), c.open);
        EXPECT_EQ(hub.hub()->currentBody() == nullptr, c.shown.isEmpty());
    }
}

TEST_F(PurchaseEditorTest, TheNewPurchaseTabKeepsItsEditorUntilASaveThenHandsOverToTheList)
{
    PurchasesHubScreen hub(env());
    hub.resize(1300, 900);
    hub.show();
    // SetUp grants every right, so index 0 is the list and index 1 the new-purchase tab.
    hub.hub()->select(0);
    auto* list = qobject_cast<PurchasesScreen*>(hub.hub()->currentBody());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->state().form());
    list->setSearch(QStringLiteral("pur"));
    hub.hub()->select(1);
    QApplication::processEvents();
    auto* tab = qobject_cast<PurchasesScreen*>(hub.hub()->currentBody());
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab, list);
    // Both tabs use the same screen class; only form() tells the editor from the list.
    ASSERT_TRUE(tab->state().form());
    PurchaseCreateView* editor = tab->editor();
    ASSERT_NE(editor, nullptr);
    addLine(editor->state(), QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"));
    // Switching tabs keeps the half-entered purchase, and the list keeps its search.
    hub.hub()->select(0);
    EXPECT_EQ(list->state().search(), QStringLiteral("pur"));
    hub.hub()->select(1);
    EXPECT_EQ(hub.hub()->currentBody(), tab);
    // The same pointer shows that the editor was kept, not rebuilt from saved input.
    EXPECT_EQ(tab->editor(), editor);
    EXPECT_EQ(editor->state().countedLines(), 1);

    editor->state().vendorId = vendor;
    // The QPointer turns null when the screen is destroyed; tab and editor would dangle, so
    // neither is used after the events below have run.
    const QPointer<PurchasesScreen> saved(tab);
    ASSERT_EQ(editor->state().checkout(), PurchaseCreateViewState::CheckoutResult::saved);
    QApplication::processEvents();
    // processEvents() called outside an event loop does not carry out deleteLater(), so the
    // deferred deletions are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(db().purchaseInvoices().count(), 1);
    // After the save the strip marks the list it shows, and that list reads the new purchase.
    EXPECT_EQ(hub.openTabKey(), QStringLiteral("allPurchases"));
    EXPECT_EQ(hub.hub()->currentBody(), list);
    const QList<QToolButton*> buttons = hub.hub()->tabButtons();
    ASSERT_GE(buttons.size(), 2);
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    // The list may read later than the tab switch, so the test waits for the count instead of
    // checking it at once.
    EXPECT_TRUE(processEventsUntil([&] { return list->state().result().slice.total == 1; }));
    EXPECT_TRUE(saved.isNull()) << "the finished tab's screen goes";
    // Chosen again, the new-purchase tab opens a fresh editor.
    buttons[1]->click();
    QApplication::processEvents();
    auto* fresh = qobject_cast<PurchasesScreen*>(hub.hub()->currentBody());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, list);
    ASSERT_TRUE(fresh->state().form());
    ASSERT_NE(fresh->editor(), nullptr);
    // The line entered before the save must not turn up in the new editor.
    EXPECT_EQ(fresh->editor()->state().countedLines(), 0);
    EXPECT_TRUE(hub.hub()->tabButtons()[1]->isChecked());
}
