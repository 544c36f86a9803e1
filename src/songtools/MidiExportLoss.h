// Whether exporting a song over the file it was loaded from would lose something the file
// holds: what the one track of the export cannot keep (the track layout, key signatures, a
// time signature after the start, meta events other than texts and tempos, the texts the
// event list does not hold, SysEx messages
// the export leaves out). Any thread.
#pragma once

namespace platform {
class MidiFile;
}

bool MidiExportLosesFromFile(const platform::MidiFile& file);
