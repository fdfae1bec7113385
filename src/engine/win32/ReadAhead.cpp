#include "scan/ReadAhead.h"

namespace mosswick {

// Not yet measured on Windows: the walk reads alone.

struct ReadAhead::State {};

ReadAhead::ReadAhead() = default;

ReadAhead::~ReadAhead() = default;

void ReadAhead::start(const ReadAheadSettings&, const std::string&, std::uint64_t, std::uint64_t,
                      std::string_view, const FilterSelection&) {}

void ReadAhead::entered() {}

void ReadAhead::stop() {}

}  // namespace mosswick
