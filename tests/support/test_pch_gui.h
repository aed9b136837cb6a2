#pragma once
// The test programs that draw screens parse the widget headers too.
#include "support/test_pch.h"
#include "pch_ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
