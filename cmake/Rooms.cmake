# The rooms of src/, in one place: the room check (cmake/CheckRooms.cmake) reads them, and
# docs/ARCHITECTURE.md names them. A folder belongs to the longest room that holds it, so
# audio/windows is a window room inside the engine room audio.
#
# Engine rooms include no Qt Widgets header and no header of a window room; the headers of
# src/app/ that they include are held to the same rule.
set(LYRAVOX_ENGINE_ROOMS
  sequencer synth audio karaoke songdb playlist import instruments songtools online)
# Window rooms may include anything but are included by no engine room.
set(LYRAVOX_WINDOW_ROOMS
  mainwindow monitor options dbwindow editors
  audio/windows synth/windows import/windows instruments/windows songtools/windows online/windows)
# The platform layers include nothing of the project but each other.
set(LYRAVOX_PLATFORM_ROOM platform)
# src/app/ (the composition root) knows every room and is checked only where an engine room
# reaches it.
