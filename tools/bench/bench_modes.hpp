#pragma once
// The modes of quillfen-bench, each with its own options; each prints `name value` lines on
// standard output and its progress on standard error.

namespace qf::bench {

/// `server`: players on loopback against a real quillfen-server process.
int serverMode(int argc, char** argv);
/// `frame`: four players and an enemy through the house, one of them drawn.
int frameMode(int argc, char** argv);
/// `trips`: from the menu to the level and back, the resident memory after each trip.
int tripsMode(int argc, char** argv);

} // namespace qf::bench
