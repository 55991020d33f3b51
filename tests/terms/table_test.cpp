// The term table: every term and group of the model once, both places where
// the syntax has one, groups before their members, paths well-formed.
#include "terms/termlist.h"
#include "terms/termtable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace terms;

namespace {

// The ids of the semantic model: BT-1 to BT-165 (there is no BT-4), the
// scheme and attribute terms, BG-1 to BG-32.
std::set<std::string> modelIds() {
    std::set<std::string> ids;
    for (int i = 1; i <= 165; ++i)
        if (i != 4) ids.insert("BT-" + std::to_string(i));
    for (const char* s :
         {"BT-18-1", "BT-29-1", "BT-30-1", "BT-34-1", "BT-46-1", "BT-47-1", "BT-49-1", "BT-60-1", "BT-61-1",
          "BT-71-1", "BT-125-1", "BT-125-2", "BT-128-1", "BT-157-1", "BT-158-1", "BT-158-2"})
        ids.insert(s);
    for (int i = 1; i <= 32; ++i) ids.insert("BG-" + std::to_string(i));
    return ids;
}

} // namespace

TEST(TermTable, EveryModelIdOnceWithBothPlaces) {
    std::map<std::string, int> count;
    for (const TermDef& d : termTable()) ++count[d.id];
    // The one term the UBL binding has no element for: the note's subject
    // code, which UBL writes into the note text.
    const std::set<std::string> noUbl = {"BT-21"};
    for (const std::string& id : modelIds()) {
        EXPECT_EQ(count[id], 1) << id;
        const TermDef* d = findTerm(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_NE(std::string(d->name), "") << id;
        EXPECT_NE(std::string(d->cii), "") << id;
        EXPECT_EQ(std::string(d->ubl).empty(), noUbl.count(id) == 1) << id;
    }
    for (const auto& [id, n] : count) EXPECT_EQ(n, 1) << id;
}

TEST(TermTable, GroupsComeBeforeTheirMembersAndOwnersExist) {
    std::set<std::string> seen;
    for (const TermDef& d : termTable()) {
        if (*d.group) {
            const TermDef* g = findTerm(d.group);
            ASSERT_NE(g, nullptr) << d.id;
            EXPECT_EQ(g->kind, Kind::Group) << d.id;
            EXPECT_TRUE(seen.count(d.group)) << d.id << " before " << d.group;
        }
        if (*d.of) {
            const TermDef* o = findTerm(d.of);
            ASSERT_NE(o, nullptr) << d.id;
            EXPECT_NE(o->kind, Kind::Group) << d.id;
            EXPECT_STREQ(o->group, d.group) << d.id;
            EXPECT_NE(d.role, Role::None) << d.id;
        }
        if (d.kind == Kind::Code && !*d.of) {
            EXPECT_NE(d.codes, CodeList::None) << d.id;
        }
        seen.insert(d.id);
    }
}

TEST(TermTable, EveryPathIsWellFormed) {
    for (const TermDef& d : termTable()) {
        for (const char* p : {d.ubl, d.cii}) {
            if (*p) {
                EXPECT_NO_THROW(checkPath(p)) << d.id << ": " << p;
            }
        }
    }
    EXPECT_THROW(checkPath("cbc"), std::logic_error);
    EXPECT_THROW(checkPath("xyz:ID"), std::logic_error);
    EXPECT_THROW(checkPath("cbc:ID[cbc:X=1]"), std::logic_error);
}

TEST(TermTable, MembersAndAttributesInTableOrder) {
    const auto& line = membersOf("BG-25");
    ASSERT_FALSE(line.empty());
    EXPECT_STREQ(line.front()->id, "BT-126");
    const auto& qty = attributesOf("BT-129");
    ASSERT_EQ(qty.size(), 1u);
    EXPECT_STREQ(qty[0]->id, "BT-130");
    EXPECT_EQ(findTerm("BT-4"), nullptr);
}
