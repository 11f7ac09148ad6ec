#pragma once

// The soundness check every parameter table passes: keys and widget names are unique, a list
// names as many items as it has choices, and every start value lies in its range.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/params/param_spec.h"

namespace obramka::testing {

template <typename Params>
void CheckParamTable(const std::vector<FieldSpec<Params>>& table) {
  std::set<std::string> keys;
  std::set<std::string> objects;
  for (const FieldSpec<Params>& f : table) {
    SCOPED_TRACE(f.param.key);
    EXPECT_TRUE(keys.insert(f.param.key).second);
    if (*f.param.object_name) {
      EXPECT_TRUE(objects.insert(f.param.object_name).second);
    }
    if (f.param.kind == ParamKind::kChoice) {
      EXPECT_EQ(f.param.items.size(), f.param.choices.size());
      EXPECT_EQ(f.param.max + 1, static_cast<int>(f.param.choices.size()));
    }
    if (f.param.kind == ParamKind::kInt || f.param.kind == ParamKind::kChoice ||
        f.param.kind == ParamKind::kBool) {
      EXPECT_LE(f.param.min, f.param.default_value);
      EXPECT_LE(f.param.default_value, f.param.max);
    }
  }
}

}  // namespace obramka::testing
