// Builds a realistic business file through the services, for developers and benchmarks:
//   generate_business --invoices N [--products N] [--parties N] [--seed S] [--attendance-days N] [--plain] --out PATH
//   generate_business --book N --dir DIR [--plain]   (the benchmarks' standard book of N invoices)
// The password is read from KESTROVAN_BENCH_PASSWORD (never from the command line, where other
// users of the machine could read it, and never printed). A file already made with the same
// options is kept; any other file at PATH is refused.
#include "base/local_time_zone.h"
#include "bench_messages.h"
#include "business_generator.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: generate_business --invoices N [--products N] [--parties N] [--seed S] [--attendance-days N] [--plain] "
                 "[--group N] --out PATH\n       generate_business --book N --dir DIR [--plain]\n"
                 "(password from KESTROVAN_BENCH_PASSWORD)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does at start: the local zone read once, not stat-ed at every conversion.
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    showOnlyWarnings();
    GeneratorOptions options;
    std::optional<qint64> book;
    QString dir;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        bool ok = true;
        if (arg == QStringLiteral("--invoices"))
            options.invoices = value().toLongLong(&ok);
        else if (arg == QStringLiteral("--products"))
            options.products = value().toInt(&ok);
        else if (arg == QStringLiteral("--parties"))
            options.parties = value().toInt(&ok);
        else if (arg == QStringLiteral("--seed"))
            options.seed = value().toULongLong(&ok);
        else if (arg == QStringLiteral("--attendance-days"))
            options.attendanceDays = value().toInt(&ok);
        else if (arg == QStringLiteral("--group"))
            options.documentsPerTransaction = value().toInt(&ok);
        else if (arg == QStringLiteral("--book"))
            book = value().toLongLong(&ok);
        else if (arg == QStringLiteral("--dir"))
            dir = value();
        else if (arg == QStringLiteral("--out"))
            options.path = value();
        else if (arg == QStringLiteral("--plain"))
            options.encrypted = false;
        else
            return usage();
        if (!ok)
            return usage();
    }
    options.password = qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
    if (book) {
        if (dir.isEmpty())
            return usage();
        options = standardBook(*book, options.encrypted, dir, options.password);
    }
    if (options.path.isEmpty())
        return usage();
    if (options.encrypted && options.password.isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the business file\n");
        return 2;
    }
    try {
        const GeneratorReport report = generateBusiness(options, [&](qint64 written) {
            if (written % 10000 == 0 || written == options.invoices)
                std::fprintf(stderr, "%lld of %lld invoices\n", static_cast<long long>(written),
                             static_cast<long long>(options.invoices));
        });
        std::printf("%s: %s, %lld documents (%lld refused), %.1f s, %lld bytes; sign in as %s\n", qPrintable(options.path),
                    report.reused ? "reused" : "generated", static_cast<long long>(report.documents),
                    static_cast<long long>(report.refused), report.seconds, static_cast<long long>(report.fileBytes), qPrintable(generatedAdminEmail));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "generate_business: %s\n", error.what());
        return 1;
    }
    return 0;
}
