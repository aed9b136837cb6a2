/*
 * Toggles columns on a HiddenColumns built over an in-memory preference store, then checks both
 * the set it reports and the text it stores. A second object over the same store stands in for
 * reopening the screen.
 */
#include "ui/state/hidden_columns.h"

#include "support/memory_prefs.h"

#include <gtest/gtest.h>

namespace {

const QStringList kStaffColumns
    = {QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone"), QStringLiteral("Role")};

} // namespace

TEST(HiddenColumns, RemembersTheChoiceUnderTheScreensKeyInColumnOrder)
{
    MemoryPrefs prefs;
    HiddenColumns columns(QStringLiteral("_StaffScreenState"), kStaffColumns, prefs.load(), prefs.save());
    EXPECT_TRUE(columns.hidden().isEmpty());
    columns.toggle(QStringLiteral("Role"));
    columns.toggle(QStringLiteral("Email"));
    // Role was hidden first, yet Email is stored first, following kStaffColumns. The double
    // underscore comes from the prefix "hidden_cols_" meeting a key that itself starts with one.
    EXPECT_EQ(prefs.values.value(QStringLiteral("hidden_cols__StaffScreenState")), QStringLiteral("Email,Role"));

    HiddenColumns reopened(QStringLiteral("_StaffScreenState"), kStaffColumns, prefs.load(), prefs.save());
    EXPECT_EQ(reopened.hidden(), (QSet<QString>{QStringLiteral("Email"), QStringLiteral("Role")}));
    reopened.toggle(QStringLiteral("Email"));
    EXPECT_EQ(prefs.values.value(QStringLiteral("hidden_cols__StaffScreenState")), QStringLiteral("Role"));
}

TEST(HiddenColumns, LastVisibleColumnStaysAndUnknownKeysAreIgnored)
{
    MemoryPrefs prefs;
    prefs.values.insert(QStringLiteral("hidden_cols_X"), QStringLiteral("Name,Gone,Email,Phone"));
    HiddenColumns columns(QStringLiteral("X"), kStaffColumns, prefs.load(), prefs.save());
    // Gone is no column of this list and is dropped, which leaves three hidden and Role as the
    // last one visible.
    EXPECT_EQ(columns.hidden().size(), 3);
    columns.toggle(QStringLiteral("Role"));
    EXPECT_FALSE(columns.hidden().contains(QStringLiteral("Role")));
    EXPECT_FALSE(columnToggleEnabled(kStaffColumns, columns.hidden(), QStringLiteral("Role")));
    // Name is hidden, so its toggle would show it, and that is allowed.
    EXPECT_TRUE(columnToggleEnabled(kStaffColumns, columns.hidden(), QStringLiteral("Name")));

    // A stored choice that hides all four columns would leave an empty table, so it is read as
    // nothing hidden.
    prefs.values.insert(QStringLiteral("hidden_cols_Y"), kStaffColumns.join(u','));
    EXPECT_TRUE(HiddenColumns(QStringLiteral("Y"), kStaffColumns, prefs.load(), prefs.save()).hidden().isEmpty());
}
