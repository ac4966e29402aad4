#pragma once

#include <cstdint>

// The numeric ids of the game's commands. A command's status-bar prompt and tool tip
// are the string with the same id.
enum CommandId : std::uint16_t {
    ID_SEPARATOR = 0,
    ID_EMPTY_ITEM = 2,  // the blank item of the Map menu

    // File
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_HELP_CONTENTS = 57666,

    // Keys of the platform's editing and pane commands, which this game does not use.
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,

    // Play
    ID_PLAY_HISTORICAL = 32772,
    ID_PLAY_HISTORICAL_UNION = 32773,
    ID_PLAY_HISTORICAL_CONFEDERATE = 32774,
    ID_PLAY_HISTORICAL_BOTH = 32775,
    ID_PLAY_FREE = 32776,
    ID_PLAY_FREE_UNION = 32777,
    ID_PLAY_FREE_CONFEDERATE = 32778,
    ID_PLAY_FREE_BOTH = 32779,

    // Command
    ID_CMD_START = 32837,
    ID_CMD_STOP = 32838,
    ID_CMD_STEP = 32839,
    ID_CMD_AIM = 32840,
    ID_CMD_ENGAGE = 32841,
    ID_CMD_DISENGAGE = 32842,
    ID_CMD_ENTRENCH = 32843,
    ID_CMD_HEALTH = 32844,
    ID_CMD_STRENGTH = 32845,

    // Speed
    ID_SPEED_GRADUAL = 32856,
    ID_SPEED_SLOW = 32780,
    ID_SPEED_NORMAL = 32857,
    ID_SPEED_FAST = 32782,
    ID_SPEED_TURBO = 32783,

    // Select
    ID_SELECT_BRIGADE = 32784,
    ID_SELECT_DIVISION = 32785,
    ID_SELECT_CORPS = 32786,
    ID_SELECT_ARMY = 32787,
    ID_SELECT_NAME = 32788,

    // Map
    ID_MAP_ANTIQUE = 32789,
    ID_MAP_TERRAIN = 32790,
    ID_ZOOM_IN = 32859,
    ID_ZOOM_OUT = 32858,
    ID_PAN_LEFT = 32860,
    ID_PAN_UP = 32861,
    ID_PAN_RIGHT = 32862,
    ID_PAN_DOWN = 32863,

    // View
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_TIME_BAR = 32864,
    ID_VIEW_TROOP_STATS = 32865,
    ID_VIEW_FIELD_NOTES = 32816,
    ID_TROOP_ICONS = 32802,
    ID_TROOP_LINES = 32814,
    ID_TROOP_MOVEMENT = 32803,
    ID_SHOW_CASUALTIES = 32804,
    ID_COMBAT_ACTION = 32805,
    ID_COMBAT_ZONES = 32806,
    // Pieces and map notes at the zoom's scale.
    ID_LARGE_TROOP_ICONS = 32880,

    // Options
    ID_OPT_AUTO_ENTRENCH = 32811,
    ID_OPT_FIXED_ARTILLERY = 32812,
    ID_OPT_BATTLE_SOUNDS = 32813,
    ID_OPT_DESCRIBE_HISTORY = 32817,
    ID_OPT_HISTORY_AUDIO = 32866,
    // The computer's commander in free play with one side.
    ID_OPT_OPPONENT_CLASSIC = 32890,
    ID_OPT_OPPONENT_HARD = 32891,

    // History
    ID_HIST_BRELLHAVEN_ADDRESS = 32820,
    ID_HIST_TARV_ADDRESS = 32821,
    ID_HIST_BATTLE_SUMMARY = 32819,
    ID_HIST_INTRODUCTION = 32822,
    ID_HIST_SITUATION = 32823,

    // Films
    ID_FILM_TERRAIN = 32824,
    ID_FILM_END_DAY3 = 32829,
    ID_FILM_ARTILLERY = 32830,
    ID_FILM_RIFLES = 32831,
    ID_FILM_END_DAY1 = 32832,
    ID_FILM_END_DAY2 = 32833,
    ID_FILM_MAKING = 32834,

    // Restart from the first scenario without resetting the file name.
    ID_GAME_RESTART = 32867,

    // Designer
    ID_DES_SET_TIME = 32848,
    ID_DES_RESET_JULY1 = 32849,
    ID_DES_RESET_JULY2 = 32850,
    ID_DES_RESET_JULY3 = 32851,
    ID_VIEW_GRID = 32852,
    ID_VIEW_TERRAIN = 32853,
    ID_VIEW_DEFENSE = 32854,
    ID_VIEW_MOVE_COST = 32855,
    ID_DES_VICTORY_UNION_HOLDS = 32868,
    ID_DES_VICTORY_CONFED_TANYTOWN = 32869,
    ID_DES_VICTORY_UNION_DESTROYED = 32870,
    ID_DES_VICTORY_CONFED_DAMAGED = 32871,
    ID_DES_VICTORY_DRAW = 32872,
    ID_DES_NIGHT = 32873,
    ID_DES_FRAME_COORDS = 32874,
    ID_DES_VIEW_COORDS = 32875,
    ID_DES_SCREEN_COORDS = 32876,
    ID_DES_SHOW_ERRORS = 32877,
    // Replays.
    ID_FILE_WATCH_REPLAY = 32878,
    ID_FILE_TAKE_COMMAND = 32879,
    // History: the after-action report of the battle so far.
    ID_HIST_AFTER_ACTION = 32885,
    // File: a new battle chosen in full; View: the objective on the map.
    ID_FILE_NEW_BATTLE = 32892,
    ID_VIEW_OBJECTIVE = 32893,
    // Network battles: host or join, a line to the other player, leaving.
    ID_PLAY_NETWORK = 32896,
    ID_PLAY_NETWORK_MESSAGE = 32897,
    ID_PLAY_NETWORK_LEAVE = 32898,
};

// Ids of other resources the frame uses.
inline constexpr int IDR_MAINFRAME = 2;            // menu, accelerators, tool bar bitmap
inline constexpr int IDS_READY = 57345;            // the idle status-bar prompt
inline constexpr int IDB_TIME_SCALE = 132;
inline constexpr int IDB_TIME_MARKER = 133;
