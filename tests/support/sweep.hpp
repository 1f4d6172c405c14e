// GoogleTest side of shared_data.hpp: the first statement of a sweep.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/shared_data.hpp"

// Skips the current GoogleTest test unless the shared structures are there.
#define KAVRIN_SWEEP_NEEDS_SHARED_DATA()                                                              \
    do {                                                                                              \
        const ::testing::TestInfo* info_ = ::testing::UnitTest::GetInstance()->current_test_info();  \
        const std::string why_ = ::kavrin::test::SharedDataMissing(std::string(info_->test_suite_name()) \
                                                                   + "." + info_->name());            \
        if (!why_.empty()) GTEST_SKIP() << why_;                                                      \
    } while (0)
