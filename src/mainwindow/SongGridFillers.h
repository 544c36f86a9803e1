// The song grid's model as the fillers and the main window reach it. User-interface thread.
#pragma once

class App;
class SongGridModel;

// The main grid's song model, made and given to the grid at its first use.
SongGridModel& SongModelOf(App& app);
