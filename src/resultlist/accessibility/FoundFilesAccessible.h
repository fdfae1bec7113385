#pragma once
// The result list and its column header as a screen reader sees them: the list a table of one
// row per found file under the header's row of named column headers.

// Installs the factory that gives the list and its header these interfaces; once per process.
void installResultListAccessibility();
