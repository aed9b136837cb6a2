/*
 * Tests how the connect form finds a host, tries it and reports the result, first on
 * ConnectDatabaseState alone and then through the widgets of ConnectDatabaseScreen. Network
 * attempts go to small local HTTP servers answering /ping, while scans are replaced by a stub that
 * stores the callback, so the test decides when the servers arrive. An attempt ends either in the
 * finished signal or in a shown error; watch collects both into an Outcome and has to be attached
 * before _connect runs. Host memory and the theme outlive a single screen, so the tests that
 * change them put them back at the end.
 */
#include "features/business_list/connect_database_screen.h"
#include "features/business_list/connect_database_state.h"
#include "platform/business_files/account_manager.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace connect_database_test {

namespace {

// The fixed uptime of 75 seconds is what the tiles show as "Up 1m 15s".
DiscoveredServer server(const QString& name, const QString& address, int port, int clients = 0)
{
    DiscoveredServer found;
    found.name = name;
    found.address = address;
    found.port = port;
    found.clients = clients;
    found.uptime = 75;
    return found;
}

// What one connect attempt ended in: an entry, or the errors shown.
struct Outcome {
    // Stays empty when finished fires without an entry, which is why finished is tracked
    // separately.
    std::optional<AccountMeta> entry;
    QStringList errors;
    bool finished = false;
};

// Errors are appended rather than overwritten, so a test can require exactly one. Only the title
// is kept; the optional detail is dropped. The outcome is captured by reference and must still
// exist whenever the state reports.
void watch(ConnectDatabaseState& state, Outcome& outcome)
{
    state.setShowError([&outcome](const QString& title, const std::optional<QString>&) { outcome.errors << title; });
    QObject::connect(&state, &ConnectDatabaseState::finished, [&outcome](std::optional<AccountMeta> entry) {
        outcome.entry = std::move(entry);
        outcome.finished = true;
    });
}

} // namespace

TEST(ConnectDatabaseState, ConnectTurnsAnAnsweringHostIntoAnUnsavedEntry)
{
    CloudTestServer host;
    // The port in the body differs from the one this server really listens on, so the check on
    // remotePort shows that the entry takes the typed port and not the announced one. The spaces
    // around the name must be trimmed.
    host.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{200, R"({"name":"  Baraki Traders  ","port":54921})"});
    CloudTestServer unnamed;
    unnamed.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{200, R"({"name":"","port":54921})"});
    // Despite its name it does answer: 200 with a body that is not JSON. That counts as a
    // reachable host without a name, so the entry is called "Remote DB".
    CloudTestServer silent;
    silent.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{200, R"(not json)"});
    CloudTestServer broken;
    broken.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{500, R"({"error":"x"})"});
    // A number where the name should be is an error, unlike an empty or absent name, which falls
    // back to "Remote DB".
    CloudTestServer numbered;
    numbered.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{200, R"({"name":12})"});

    struct Case {
        const char* what;
        QString address;
        QString port;
        QString entryName;   // empty: no entry
        QString errorPrefix; // empty: no error
    };
    // Each test server listens on its own port, so the port alone selects which reply a case gets.
    const auto portOf = [](const CloudTestServer& s) { return QString::number(s.address().port()); };
    const Case cases[] = {
        {"a named host", QStringLiteral(" 127.0.0.1 "), portOf(host), QStringLiteral("Baraki Traders"), {}},
        {"an empty name", QStringLiteral("127.0.0.1"), portOf(unnamed), QStringLiteral("Remote DB"), {}},
        {"no name in an answer that is no object", QStringLiteral("127.0.0.1"), portOf(silent), QStringLiteral("Remote DB"), {}},
        {"a status other than 200", QStringLiteral("127.0.0.1"), portOf(broken), {}, QStringLiteral("Server not reachable")},
        {"a name that is no text",
         QStringLiteral("127.0.0.1"),
         portOf(numbered),
         {},
         QStringLiteral("Connection failed. Check the IP address and port.\nThe server's name is not text")},
        {"an empty address", QStringLiteral("   "), portOf(host), {}, QStringLiteral("Please enter an IP address")},
        {"the untouched address",
         QStringLiteral("192.168."),
         QStringLiteral("54921"),
         {},
         QStringLiteral("Connection failed. Check the IP address and port.\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state and outcome for each case, so errors cannot pile up from one case to the
        // next.
        ConnectDatabaseState state;
        Outcome outcome;
        watch(state, outcome);
        state.setAddress(c.address);
        state.setPort(c.port);
        state._connect();
        // Waits for either ending, so a case that goes the wrong way fails in the checks below
        // instead of running into the time limit.
        ASSERT_TRUE(processEventsUntil([&] { return outcome.finished || !outcome.errors.isEmpty(); }, 15000));
        EXPECT_FALSE(state.connecting());
        if (c.entryName.isEmpty()) {
            EXPECT_FALSE(outcome.finished);
            ASSERT_EQ(outcome.errors.size(), 1);
            EXPECT_TRUE(outcome.errors.front().startsWith(c.errorPrefix)) << outcome.errors.front().toStdString();
            // A prefix ending in a line break marks a case whose second line is a network error
            // text that can vary by system. Only its presence is checked: the whole message must
            // be longer than the prefix.
            if (c.errorPrefix.endsWith(QLatin1Char('\n'))) {
                EXPECT_GT(outcome.errors.front().size(), c.errorPrefix.size()) << "the error's text is on the second line";
            }
            continue;
        }
        ASSERT_TRUE(outcome.entry);
        EXPECT_TRUE(outcome.errors.isEmpty());
        EXPECT_EQ(outcome.entry->name, c.entryName);
        // The first case typed the address with spaces around it, so this also checks the
        // trimming.
        EXPECT_EQ(outcome.entry->remoteHost, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(outcome.entry->remotePort, c.port.toInt());
        // A remote business has no file on this computer.
        EXPECT_TRUE(outcome.entry->dbPath.isEmpty());
        EXPECT_FALSE(outcome.entry->pinned);
        EXPECT_EQ(state.progress(), 1.0);
        EXPECT_EQ(state.status(), QStringLiteral("Connected successfully!"));
    }
}

TEST(ConnectDatabaseState, APortThatIsNoNumberUsesTheHostPortAndAFailureKeepsTheStatus)
{
    ConnectDatabaseState state;
    Outcome outcome;
    watch(state, outcome);
    state.setAddress(QStringLiteral("127.0.0.1"));
    // The whole text must be a number: "54a21" is not read as 54, it gives way to 54921.
    state.setPort(QStringLiteral("54a21"));
    state._connect();
    // Checked before any event is processed, so _connect has to set the flag, the status line and
    // the first progress step before it returns.
    EXPECT_TRUE(state.connecting());
    EXPECT_EQ(state.status(), QStringLiteral("Connecting to 127.0.0.1:54921..."));
    EXPECT_EQ(state.progress(), 0.25);
    // Waits on the state and not on the outcome, because something on the computer running the
    // test might really serve this port; both endings are accepted.
    ASSERT_TRUE(processEventsUntil([&] { return !state.connecting(); }, 15000));
    // Nothing serves 54921 here: the attempt fails and its line stays until replaced.
    if (!outcome.finished) {
        EXPECT_EQ(state.status(), QStringLiteral("Connecting to 127.0.0.1:54921..."));
        ASSERT_EQ(outcome.errors.size(), 1);
    }
}

TEST(ConnectDatabaseScreen, FoundServersAreTilesAndTheChosenOneFillsTheFields)
{
    QTemporaryDir folder;
    AccountManager manager(folder.filePath(QStringLiteral("Documents")));
    ConnectDatabaseScreen screen(manager);
    std::function<void(QList<DiscoveredServer>)> answer;
    int scans = 0;
    // Counts the scans and holds the callback, which keeps the screen scanning until the test
    // calls answer.
    screen.state().setScan([&](std::function<void(QList<DiscoveredServer>)> done) {
        ++scans;
        answer = std::move(done);
    });
    // The first and third servers share an address and differ only in port, so a match by address
    // alone would mark both.
    const QList<DiscoveredServer> found = {server(QStringLiteral("Front Desk"), QStringLiteral("10.0.0.5"), 54921, 0),
                                           server(QStringLiteral("Store"), QStringLiteral("10.0.0.6"), 54921, 1),
                                           server(QStringLiteral("Front Desk again"), QStringLiteral("10.0.0.5"), 6000, 2)};
    auto* scan = screen.findChild<QPushButton*>(QStringLiteral("scanNetwork"));
    scan->click();
    EXPECT_TRUE(screen.state().scanning());
    // The button is disabled while a scan runs, so a second one cannot be started from it.
    EXPECT_FALSE(scan->isEnabled());
    EXPECT_EQ(scan->accessibleName(), QStringLiteral("Scanning..."));
    answer(found);
    EXPECT_EQ(scan->accessibleName(), QStringLiteral("Scan Network"));
    ASSERT_EQ(screen.tiles().size(), 3);
    QStringList lines;
    for (_ServerTile* tile : screen.tiles())
        lines << tile->line();
    // The client counts 0, 1 and 2 cover the wording: only 1 takes the singular.
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("10.0.0.5:54921  •  Up 1m 15s  •  0 clients"),
                           QStringLiteral("10.0.0.6:54921  •  Up 1m 15s  •  1 client"),
                           QStringLiteral("10.0.0.5:6000  •  Up 1m 15s  •  2 clients")}));

    QTest::mouseClick(screen.tiles()[0], Qt::LeftButton);
    processEventsUntil([] { return true; });
    EXPECT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("address"))->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("port"))->text(), QStringLiteral("54921"));
    EXPECT_FALSE(screen.state().status());
    QList<bool> marked;
    for (_ServerTile* tile : screen.tiles())
        marked << tile->selected();
    // Exactly one tile is marked, although the third has the same address as the chosen one.
    EXPECT_EQ(marked, QList<bool>({true, false, false}));

    // A second scan empties the list and keeps the choice, marked again when the host answers.
    scan->click();
    EXPECT_EQ(scans, 2);
    EXPECT_TRUE(screen.tiles().isEmpty());
    ASSERT_TRUE(screen.state().selected());
    answer({found[2], found[0]});
    marked.clear();
    for (_ServerTile* tile : screen.tiles())
        marked << tile->selected();
    EXPECT_EQ(marked, QList<bool>({false, true}));

    // Drops the callback of the previous scan. If the click below did not start a new one, calling
    // the empty function would throw instead of quietly reusing the old callback.
    answer = nullptr;
    scan->click();
    answer({});
    EXPECT_EQ(screen.state().status(), QStringLiteral("No servers found. Try manual IP entry below."));
    // The screen is never shown here, so isVisible() would be false even for a label that is not
    // hidden.
    EXPECT_TRUE(screen.findChild<QLabel*>(QStringLiteral("statusLine"))->isVisibleTo(&screen));
}

TEST(ConnectDatabaseScreen, BackReturnsNoEntryAndTheHelpSaysNothingIsCopied)
{
    QTemporaryDir folder;
    AccountManager manager(folder.filePath(QStringLiteral("Documents")));
    ConnectDatabaseScreen screen(manager);
    QList<std::optional<AccountMeta>> finished;
    QObject::connect(&screen, &ConnectDatabaseScreen::finished, [&](std::optional<AccountMeta> entry) { finished << entry; });
    screen.findChild<QToolButton*>(QStringLiteral("back"))->click();
    ASSERT_EQ(finished.size(), 1);
    // Back does emit finished, but with an empty optional, so a listener must check for an entry
    // before using it.
    EXPECT_FALSE(finished.front());
    // The steps share one label, one per line, so index 2 is the third step.
    const QStringList steps = screen.findChild<QLabel*>(QStringLiteral("howItWorksSteps"))->text().split(QLatin1Char('\n'));
    ASSERT_EQ(steps.size(), 4);
    EXPECT_EQ(steps[2], QStringLiteral("3. The business opens live from the server; nothing is copied to this computer."));
}

// The address starts empty with an example as its hint: what the user types is the whole
// address, not something appended to a prefilled "192.168.".
TEST(ConnectDatabaseScreen, TheAddressStartsEmptyWithItsExampleAsAHint)
{
    QTemporaryDir folder;
    AccountManager manager(folder.filePath(QStringLiteral("Documents")));
    ConnectDatabaseScreen screen(manager);
    QLineEdit* address = nullptr;
    // Searches by the hint and not by object name, so a missing hint leaves the pointer null and
    // fails the test.
    for (QLineEdit* field : screen.findChildren<QLineEdit*>())
        if (field->placeholderText() == QStringLiteral("192.168.1.100"))
            address = field;
    ASSERT_TRUE(address) << "the address field shows its example as a hint";
    EXPECT_TRUE(address->text().isEmpty());
    EXPECT_TRUE(screen.state().address().isEmpty());
    // Typed without clearing first: any prefilled text would stay in front and make the comparison
    // below fail.
    QTest::keyClicks(address, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(screen.state().address(), QStringLiteral("10.0.0.5"));
}

// The host that answered last fills the next connect screen's fields, so a second desk does not
// type them again at every connection; an attempt that failed is not kept.
TEST(ConnectDatabaseScreen, TheNextConnectionStartsWithTheHostThatAnsweredLast)
{
    std::optional<std::pair<QString, int>> kept;
    // The two functions read and write the local variable by reference, so they must be removed
    // before this test returns.
    ConnectDatabaseState::installHostMemory(
        {[&] { return kept; }, [&](const QString& address, int port) { kept = std::pair{address, port}; }});
    CloudTestServer host;
    host.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{200, R"({"name":"Baraki Traders","port":54921})"});
    CloudTestServer broken;
    broken.on("GET", QStringLiteral("/ping"), CloudTestServer::Reply{500, R"({"error":"x"})"});
    QTemporaryDir folder;
    AccountManager manager(folder.filePath(QStringLiteral("Documents")));
    // Builds a new screen, notes what its fields start with as "address|port", and only then
    // overwrites them and connects. The returned text therefore shows what earlier attempts left
    // behind, not the result of this one.
    const auto attempt = [&](const CloudTestServer& server) {
        ConnectDatabaseScreen screen(manager);
        const QString started = screen.findChild<QLineEdit*>(QStringLiteral("address"))->text() + u'|'
            + screen.findChild<QLineEdit*>(QStringLiteral("port"))->text();
        Outcome outcome;
        watch(screen.state(), outcome);
        screen.state().setAddress(QStringLiteral("127.0.0.1"));
        screen.state().setPort(QString::number(server.address().port()));
        screen.state()._connect();
        EXPECT_TRUE(processEventsUntil([&] { return outcome.finished || !outcome.errors.isEmpty(); }, 15000));
        return started;
    };
    // No address before the bar, and the standard port after it.
    EXPECT_EQ(attempt(host), QStringLiteral("|54921")) << "nothing answered before";
    const QString answered = QStringLiteral("127.0.0.1|") + QString::number(host.address().port());
    // This attempt starts from the host that answered and then fails with status 500. Both servers
    // are alive at once and so have different ports, which lets the next line tell whether the
    // failed one was stored.
    EXPECT_EQ(attempt(broken), answered);
    EXPECT_EQ(attempt(host), answered) << "the refused attempt was not kept";
    // Takes the functions out again, since they refer to a variable that is about to go out of
    // scope and later screens would call them.
    ConnectDatabaseState::installHostMemory({});
}

// The help box keeps a light ground in both themes: its heading and its steps must stand out
// from it in each (the heading took the dark theme's white text and vanished).
TEST(ConnectDatabaseScreen, TheHelpBoxReadsInBothThemes)
{
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted, giving 0
    // for black and 1 for white.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The WCAG contrast ratio, with the lighter colour on top so the order of arguments does not
    // matter. White on black gives 1.05 / 0.05 = 21, and equal colours give 1.
    const auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QTemporaryDir folder;
    AccountManager manager(folder.filePath(QStringLiteral("Documents")));
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Light ? "light" : "dark");
        // Applied before the screen is built and before the ground colour is looked up, so both
        // belong to the same theme.
        applyTheme(*qApp, mode);
        ConnectDatabaseScreen screen(manager);
        screen.resize(1000, 800);
        screen.show();
        QCoreApplication::processEvents();
        const QColor ground(themedSheet(QStringLiteral("@infoTint")));
        for (const char* name : {"howItWorksHeading", "howItWorksSteps"}) {
            auto* text = screen.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_TRUE(text) << name;
            // Colours from a style sheet reach the palette only once the widget is polished;
            // without this the palette could still hold the default text colour.
            text->ensurePolished();
            // 3.0 is the WCAG minimum for large text. White text on a light ground comes out close
            // to 1 and fails.
            EXPECT_GE(contrast(text->palette().color(QPalette::WindowText), ground), 3.0) << name;
        }
    }
    // The application object is shared by the tests in this process, so the light theme is put
    // back for those that follow.
    applyTheme(*qApp, ThemeMode::Light);
}

} // namespace connect_database_test
