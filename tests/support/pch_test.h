#pragma once
#include "pch_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
