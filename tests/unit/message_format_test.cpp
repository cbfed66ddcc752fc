// Message formats are checked when the code compiles: a directive the
// writer lacks, or an argument that does not fit its directive, stops the
// build. The check itself is proved here, at compile time, on formats that
// must pass and formats that must fail.
#include "display/message_line.h"

namespace {

constexpr bool ok(FormatProblem p) { return p == FormatProblem::none; }

static_assert(ok(message_format_problem<>("[Mark set]")));
static_assert(ok(message_format_problem<>("50%% done")));
static_assert(ok(message_format_problem<int, const char*>("[Mark %d set in %s]")));
static_assert(ok(message_format_problem<long, long, int, int>("Line %D/%D Col %d/%d")));
static_assert(ok(message_format_problem<int, int, int>("%o %x %f")));
static_assert(ok(message_format_problem<char*>("%s")));
static_assert(ok(message_format_problem<short>("%d")), "a narrower integer is promoted to int");

static_assert(message_format_problem<const char*>("%.40s") == FormatProblem::no_such_directive);
static_assert(message_format_problem<int>("%u") == FormatProblem::no_such_directive);
static_assert(message_format_problem<>("100%") == FormatProblem::lone_percent);
static_assert(message_format_problem<>("%d") == FormatProblem::too_few_arguments);
static_assert(message_format_problem<int, int>("%d") == FormatProblem::too_many_arguments);
static_assert(message_format_problem<long>("%d") == FormatProblem::wrong_argument_type);
static_assert(message_format_problem<int>("%D") == FormatProblem::wrong_argument_type);
static_assert(message_format_problem<int>("%s") == FormatProblem::wrong_argument_type);
static_assert(message_format_problem<const char*>("%d") == FormatProblem::wrong_argument_type);
static_assert(message_format_problem<double>("%f") == FormatProblem::wrong_argument_type,
              "%f takes hundredths as an int, not a floating value");

// The writer's own formats are checked the same way: this file compiles
// only while the format is right for its argument.
constexpr MessageFormat<int> kMarkSet("[Mark %d set]");

}  // namespace
