#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names the instances of a parameterised test after their cases' `what`,
// with every character but letters and digits made '_'.
struct NameByWhat {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        std::string n = info.param.what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    }
};
