#pragma once
// What nearly every test program parses before its own code: the test framework, Qt's test and
// core headers and the business database. Precompiled once and shared by every test program.
#include "database/app_database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "pch_data.h"
