#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <vector>

#include "Files/Object/Instance_Class.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Step {
    float depth;
    bool append;  // joined at the end, as the deactivated list is built
};

// Each instance goes in before the first one whose depth is greater; the list reads back as the
// indices of the steps in list order.
TEST(InstanceListTest, InsertionByDepthGoesBeforeTheFirstGreaterDepth) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {"equal depths keep their order", {{5, false}, {5, false}, {5, false}}, {0, 1, 2}},
        {"mixed depths, ties in order", {{3, false}, {1, false}, {2, false}, {1, false}, {3, false}}, {1, 3, 2, 0, 4}},
        {"negative and positive", {{-10, false}, {100, false}, {0, false}, {-10, false}}, {0, 3, 2, 1}},
        // A NaN depth compares greater with nothing: it goes to the end and is passed over, so a
        // later depth lands before the first greater one ahead of it.
        {"a NaN depth", {{3, false}, {kNaN, false}, {2, false}, {4, false}}, {2, 0, 1, 3}},
        // Appended entries are out of order: the first greater depth is searched from the head.
        {"after appended entries", {{9, true}, {1, true}, {5, false}}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SInstanceList list;
        std::deque<CInstance> instances;
        for (const Step& step : c.steps) {
            CInstance& instance = instances.emplace_back(0, 0, int32_t(instances.size()), -1, false);
            instance.i_depth = step.depth;
            if (step.append) {
                instance.i_sortdepth = step.depth;  // as its last placement by depth left it
                InstanceList_Append(list, &instance);
            } else {
                InstanceList_InsertByDepth(list, &instance);
            }
        }
        std::vector<int> order, backwards;
        for (CInstance* i = list.head; i; i = i->i_next) order.push_back(i->i_id);
        for (CInstance* i = list.tail; i; i = i->i_prev) backwards.insert(backwards.begin(), i->i_id);
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(backwards, c.order) << c.name;
        EXPECT_EQ(list.count, int32_t(c.steps.size())) << c.name;
        while (list.head) InstanceList_Remove(list, list.head);
    }
}

}  // namespace
