#pragma once
// Shared set-up of the compiler tests: a few constants, built-ins and scripts to resolve names
// against, a compact text form of syntax trees, and bytecode listings.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Files/Code/Code_Compile.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Syntax.h"

namespace compiler_test {

// Registers (once per process) the constants self other all noone global local true false pi
// and the built-ins show_debug_message(1), string(1), two(2), any(-1) and instance_destroy(0),
// and sets the scripts
// scr_a and scr_b.
void RegisterNames();

// (kind children...) forms: constants as numbers or "text", variables as name@instance or
// (var name instance index...), calls as (call name args...), operators by their spelling.
std::string TreeText(const SyntaxNode& node);

struct Compiled {
    bool ok = false;
    std::string error;  // the recorded error text on failure
    std::string tree;
    SyntaxNode root{};
};
// Compiles a program (kind 1) or expression (kind 2); the tree is freed.
Compiled Compile(const std::string& source, int kind = 1);
// The last line of an error text: "at position N: message" without the position.
std::string ErrorMessage(const std::string& errorText);

// The generated code of a program as one instruction per line: the listing's text form.
std::string Listing(const std::string& source, int kind = 1);

// Names the cases of a table test after their entries' names: every character but letters and
// digits becomes '_'.
struct CaseName {
    template <class Entry>
    std::string operator()(const ::testing::TestParamInfo<Entry>& info) const {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    }
};

}  // namespace compiler_test
