// The settings page's slow steps measured as the user meets them: changing the own password
// (two PBKDF2 derivations) while the interface keeps drawing, reported as the longest turn of
// the event loop meanwhile ("longest_frame_ms", to stay at or under 16); saving one changed text
// among every key of a language, and the translation editor's first page over every key (each
// to stay at or under 50 ms).
#include "base/localization/builtin_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/settings/language_service.h"
#include "domain/users/password_hashing.h"
#include "features/settings/password_section_state.h"
#include "features/settings/translation_editor_state.h"
#include "platform/localization/translation_seeding.h"
#include "session/auth/off_thread.h"
#include "session/signed_in.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

struct BenchFile {
    QTemporaryDir dir;
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;

    BenchFile()
    {
        connection = SqliteExecutor::openEncrypted(dir.filePath(QStringLiteral("bench.db")),
                                                   databaseKeyForPassword(QStringLiteral("bench-password")));
        db = std::make_unique<AppDatabase>(*connection);
        db->migrate();
    }

    // Database steps off the interface thread, as the business's worker runs them.
    SettingsEnvironment environment()
    {
        SettingsEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        env.runOnWorker = [this](SettingsEnvironment::Work work, SettingsEnvironment::Done done) {
            runOffThread(
                QCoreApplication::instance(),
                [this, work = std::move(work)] {
                    work(*db);
                    return true;
                },
                [done = std::move(done)](std::optional<bool>, std::exception_ptr error) { done(error); });
        };
        return env;
    }
};

void BM_PasswordChangeKeepsTheEventLoopTurning(benchmark::State& state)
{
    BenchFile file;
    auto user = UsersCompanion::insert(QStringLiteral("u1"), QStringLiteral("t1"), QStringLiteral("Nadia"));
    user.passwordHash = std::optional(hashPassword(QStringLiteral("old password")));
    file.db->users().insert(user);
    PasswordSectionState section(file.environment(), QStringLiteral("u1"));
    qint64 longest = 0;
    bool flip = false;
    for (auto _ : state) {
        const QString current = flip ? QStringLiteral("new password 1") : QStringLiteral("old password");
        const QString next = flip ? QStringLiteral("old password") : QStringLiteral("new password 1");
        flip = !flip;
        bool answered = false;
        QElapsedTimer gap;
        QTimer frames;
        frames.setInterval(4);
        QObject::connect(&frames, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
        gap.start();
        frames.start();
        section.submitPasswordChange(current, next, [&](const std::optional<QString>&) { answered = true; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        frames.stop();
    }
    state.counters["longest_frame_ms"] = static_cast<double>(longest);
}
BENCHMARK(BM_PasswordChangeKeepsTheEventLoopTurning)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same measure with nothing to do: how long a turn takes on this machine at all.
void BM_IdleEventLoop(benchmark::State& state)
{
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer gap;
        QTimer frames;
        frames.setInterval(4);
        QObject::connect(&frames, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
        QElapsedTimer run;
        run.start();
        gap.start();
        frames.start();
        while (run.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        frames.stop();
    }
    state.counters["longest_frame_ms"] = static_cast<double>(longest);
}
BENCHMARK(BM_IdleEventLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Save All" with one text changed among every key of the language: the rows read, one update,
// one transaction.
void BM_SaveOneChangedTextOfEveryKey(benchmark::State& state)
{
    BenchFile file;
    seedDefaultTranslations(*file.db);
    QList<std::pair<QString, QString>> texts;
    for (const QString& key : TranslationEditorState::catalogueKeys())
        texts.append({key, BuiltinCatalogue::instance().seedText(QStringLiteral("fa"), key)});
    bool flip = false;
    int written = 0;
    for (auto _ : state) {
        flip = !flip;
        texts[7].second = flip ? QStringLiteral("changed") : QStringLiteral("changed again");
        written += saveLanguageTexts(*file.db, QStringLiteral("fa"), texts);
    }
    state.counters["keys"] = static_cast<double>(texts.size());
    state.counters["rows_written_per_save"] = static_cast<double>(written) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SaveOneChangedTextOfEveryKey)->Unit(benchmark::kMillisecond);

// The editor from opening to its first page: the language's rows read, every key given its
// text, the first fifteen listed with the filled count.
void BM_TranslationEditorFirstPage(benchmark::State& state)
{
    BenchFile file;
    seedDefaultTranslations(*file.db);
    SettingsEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.runOnWorker = [&file](SettingsEnvironment::Work work, SettingsEnvironment::Done done) {
        work(*file.db);
        done(nullptr);
    };
    for (auto _ : state) {
        TranslationEditorState editor(env, QStringLiteral("fa"));
        editor.load();
        const PageSlice<QString> first = editor.slice();
        benchmark::DoNotOptimize(first.rows.size() + editor.filled() + editor.total());
    }
    state.counters["keys"] = static_cast<double>(TranslationEditorState::catalogueKeys().size());
}
BENCHMARK(BM_TranslationEditorFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
