#pragma once

// The program signed in on a new business stocked as the bakery is (stockTheBakery), in one
// language, for the screenshot programs that start from that stock.
#include "database/interface_database.h"
#include "support/bakery_stock.h"
#include "support/signed_in_program.h"

inline std::unique_ptr<SignedInProgram> openBakeryProgram(const QString& language, const char*& failedStep,
                                                          const std::vector<BakeryProduct>& products)
{
    return openSignedInProgram(language, failedStep, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        stockTheBakery(*db, QStringLiteral("tenant-1"), products);
    });
}
