#pragma once
// The Physics types content names by "$type". The host's start-up calls this once before any content
// loads, as do the test and bench mains that read such content; calling it again does nothing.
namespace Physics {

void RegisterTypes();

}  // namespace Physics
