/*
 * Presses the new-customer shortcut in the sale editor and follows the saved account from the
 * modal form through the database back to the sale. A timer queued beforehand fills and saves the
 * form while it is open. What the timer sees is copied into locals and checked afterwards.
 */
#include "features/parties/new_account_dialog.h"
#include "features/sales/sale_create_screen.h"
#include "ui/shell/workspace/workspace_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The workspace as the composition root wires it: the sale editor's new-customer key opens
// the party-account form fixed to customers, and the saved account becomes the sale's customer.
class SaleQuickAddTest : public WorkspaceTest {};

TEST_F(SaleQuickAddTest, TheNewCustomerKeyOpensTheFormAndSelectsTheSavedAccount)
{
    signIn(QStringLiteral("admin@example.com"));
    showWorkspace();
    router().go(QStringLiteral("/sales/new"));
    ASSERT_TRUE(processEventsUntil([this] { return m_workspace->findChild<SaleCreateView*>() != nullptr; }));
    SaleCreateView* editor = m_workspace->findChild<SaleCreateView*>();
    editor->state().walkIn = false;
    editor->refresh();

    QString title;
    QString type;
    bool fixed = false;
    // Queued before the key press, so it also runs if the modal form holds keyClick inside its own
    // event loop until it closes.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<NewAccountDialog*>(QApplication::activeModalWidget());
        if (!form)
            return;
        title = form->windowTitle();
        type = form->state().type;
        fixed = !form->typeChooser();
        // setText does not count as typing and emits no textEdited, so the form's state is given
        // the name as well.
        form->nameField()->setText(QStringLiteral("Hamid Store"));
        form->state().name = QStringLiteral("Hamid Store");
        form->primaryButton()->click();
    });
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();

    EXPECT_EQ(title, QStringLiteral("New Customer"));
    EXPECT_EQ(type, QStringLiteral("customer"));
    EXPECT_TRUE(fixed);
    const auto saved = db().accounts().selectOne(Query{.where = QStringLiteral("\"name\" = 'Hamid Store'")});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->type, QStringLiteral("customer"));
    EXPECT_EQ(saved->tenantId, QStringLiteral("tenant-1"));
    EXPECT_TRUE(saved->coaAccountId.has_value());
    EXPECT_EQ(editor->state().customerId, saved->id);
}
