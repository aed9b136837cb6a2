#pragma once

#include "session/background_reader.h"

// The report screens' name of the background reader, kept while they move onto it.
class ReportJob : public BackgroundReader {
    Q_OBJECT
public:
    using BackgroundReader::BackgroundReader;
};
