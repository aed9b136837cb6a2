#pragma once

#include <vector>

// The mapping tables of pulled rows, as text read once by the interpreter. One rule a line:
//   column [<- key key …] : always|present kind [= default] [else now|null|absent]
// The keys default to the column's own name; later keys are fallbacks, "a.b" the entry b of
// the object under a. Kinds: reqtext text opttext textform real optreal int optint whole flag
// strictflag moment localmoment, and, reading no key, applytime tenant newid parent supplied.
struct PulledTableText {
    const char* id;    // the mapping's name
    const char* table; // the table written; null when it is the name
    std::vector<const char*> rules;
};

// Every mapping, area by area.
std::vector<PulledTableText> pulledTableTexts();

// The tables of one area each; pulledTableTexts() joins them.
std::vector<PulledTableText> pulledSystemAndLedgerTables();
std::vector<PulledTableText> pulledTradeTables();
std::vector<PulledTableText> pulledStockTables();
std::vector<PulledTableText> pulledHrTables();
std::vector<PulledTableText> pulledProductionAndAssetTables();
