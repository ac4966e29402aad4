/*
 * Holds the game's commands as constant tables and answers lookups in them. The menus and the tool
 * bar carry ids alone: an item's wording comes from kCommands, its prompt and tool tip from the
 * string table through PromptOf, and the key beside it from kAccelerators through MenuItemText.
 * CCommandRouter first walks CommandTable to make one action per entry and then Accelerators to
 * attach the keys, so a command needs its entry before a key can name it. The accessors return
 * views of arrays that live as long as the program, so callers neither copy nor free them.
 */
#include "desktop/app/command_table.h"

#include "core/toolkit/string_table.h"
#include "desktop/app/command_ids.h"

#include <QKeySequence>
#include <algorithm>
#include <array>

namespace {

using O = CommandOwner;

// Sorted by id, so FindCommand can search it.
constexpr CommandInfo kCommands[] = {
    {ID_EMPTY_ITEM, "", O::None},
    {ID_PLAY_HISTORICAL, "&Historical Play...", O::App},
    {ID_PLAY_HISTORICAL_UNION, "    &Union", O::App},
    {ID_PLAY_HISTORICAL_CONFEDERATE, "    &Confederate", O::App},
    {ID_PLAY_HISTORICAL_BOTH, "    &Both Sides", O::App},
    {ID_PLAY_FREE, "&Free Play...", O::App},
    {ID_PLAY_FREE_UNION, "    &Union", O::App},
    {ID_PLAY_FREE_CONFEDERATE, "    &Confederate", O::App},
    {ID_PLAY_FREE_BOTH, "    &Both Sides", O::App},
    {ID_SPEED_SLOW, "&Slow (about 18 battle seconds a second)", O::Document},
    {ID_SPEED_FAST, "&Fast (about 1 battle minute a second)", O::Document},
    {ID_SPEED_TURBO, "&Turbo (about 3½ battle minutes a second)", O::Document},
    {ID_SELECT_BRIGADE, "Select by &Brigade", O::View},
    {ID_SELECT_DIVISION, "Select by &Division", O::View},
    {ID_SELECT_CORPS, "Select by &Corps", O::View},
    {ID_SELECT_ARMY, nullptr, O::View},
    {ID_SELECT_NAME, "Select by &Name...", O::View},
    {ID_MAP_ANTIQUE, "&Antique", O::View},
    {ID_MAP_TERRAIN, "&Terrain", O::View},
    {ID_TROOP_ICONS, "Troop &Icons", O::View},
    {ID_TROOP_MOVEMENT, "Troop &Movement", O::View},
    {ID_SHOW_CASUALTIES, "&Casualties", O::View},
    {ID_COMBAT_ACTION, "Combat &Action", O::View},
    {ID_COMBAT_ZONES, "Combat &Zones", O::View},
    {ID_OPT_AUTO_ENTRENCH, "&Auto Entrench", O::App},
    {ID_OPT_FIXED_ARTILLERY, "&Fixed Artillery", O::App},
    {ID_OPT_BATTLE_SOUNDS, "&Battle Sounds", O::App},
    {ID_TROOP_LINES, "Troop &Lines", O::View},
    {ID_VIEW_FIELD_NOTES, "&Field Notes", O::Document},
    {ID_OPT_DESCRIBE_HISTORY, "&Describe History", O::App},
    {ID_HIST_BATTLE_SUMMARY, "&Battle Summary...", O::Document},
    {ID_HIST_BRELLHAVEN_ADDRESS, "&Brellhaven Address", O::App},
    {ID_HIST_TARV_ADDRESS, "&Tarv's Address", O::App},
    {ID_HIST_INTRODUCTION, nullptr, O::App},
    {ID_HIST_SITUATION, nullptr, O::App},
    {ID_FILM_TERRAIN, "The &Battle Area", O::App},
    {ID_FILM_END_DAY3, "End of Day &3", O::App},
    {ID_FILM_ARTILLERY, "&Artillery", O::App},
    {ID_FILM_RIFLES, "&Rifles", O::App},
    {ID_FILM_END_DAY1, "End of Day &1", O::App},
    {ID_FILM_END_DAY2, "End of Day &2", O::App},
    {ID_FILM_MAKING, "The &Making of the Movie", O::App},
    {ID_CMD_START, "&Start", O::Document},
    {ID_CMD_STOP, "&Stop", O::Document},
    {ID_CMD_STEP, "S&tep", O::Document},
    {ID_CMD_AIM, "&Aim", O::View},
    {ID_CMD_ENGAGE, "&Engage", O::View},
    {ID_CMD_DISENGAGE, "&Disengage", O::View},
    {ID_CMD_ENTRENCH, "En&trench", O::View},
    {ID_CMD_HEALTH, nullptr, O::None},
    {ID_CMD_STRENGTH, nullptr, O::None},
    {ID_DES_SET_TIME, "&Set Date/Time", O::Document},
    {ID_DES_RESET_JULY1, "Reset to July &1", O::Document},
    {ID_DES_RESET_JULY2, "Reset to July &2", O::Document},
    {ID_DES_RESET_JULY3, "Reset to July &3", O::Document},
    {ID_VIEW_GRID, "View &Grid", O::View},
    {ID_VIEW_TERRAIN, "View &Terrain", O::View},
    {ID_VIEW_DEFENSE, "View &Defense", O::View},
    {ID_VIEW_MOVE_COST, "View &Move Cost", O::View},
    {ID_SPEED_GRADUAL, "&Gradual (about 9 battle seconds a second)", O::Document},
    {ID_SPEED_NORMAL, "&Normal (about 36 battle seconds a second)", O::Document},
    {ID_ZOOM_OUT, "Zoom &Out", O::View},
    {ID_ZOOM_IN, "Zoom &In", O::View},
    {ID_PAN_LEFT, "Pan &Left", O::View},
    {ID_PAN_UP, "Pan &Up", O::View},
    {ID_PAN_RIGHT, "Pan &Right", O::View},
    {ID_PAN_DOWN, "Pan &Down", O::View},
    {ID_VIEW_TIME_BAR, "T&ime Bar", O::Frame},
    {ID_VIEW_TROOP_STATS, "&Troop Statistics", O::Document},
    {ID_OPT_HISTORY_AUDIO, nullptr, O::App},
    {ID_GAME_RESTART, nullptr, O::Document},
    {ID_DES_VICTORY_UNION_HOLDS, "Victory - Union Holds", O::Document},
    {ID_DES_VICTORY_CONFED_TANYTOWN, "Victory - Confed Tanytown", O::Document},
    {ID_DES_VICTORY_UNION_DESTROYED, "Victory - Union Destroyed", O::Document},
    {ID_DES_VICTORY_CONFED_DAMAGED, "Victory - Confed Damaged", O::Document},
    {ID_DES_VICTORY_DRAW, "Victory - Draw", O::Document},
    {ID_DES_NIGHT, "Night Dlg", O::Document},
    {ID_DES_FRAME_COORDS, "Show Mainframe Client Coords", O::View},
    {ID_DES_VIEW_COORDS, "Show View Client Coords", O::View},
    {ID_DES_SCREEN_COORDS, "Show Screen Coords", O::View},
    {ID_DES_SHOW_ERRORS, "Show &Error Messages", O::App},
    {ID_FILE_WATCH_REPLAY, "&Watch Replay...", O::App},
    {ID_FILE_TAKE_COMMAND, "&Take Command", O::App},
    {ID_LARGE_TROOP_ICONS, "Lar&ge Troop Icons", O::View},
    {ID_HIST_AFTER_ACTION, "&After-Action Report...", O::App},
    {ID_OPT_OPPONENT_CLASSIC, "&Classic Opponent", O::App},
    {ID_OPT_OPPONENT_HARD, "&Hard Opponent", O::App},
    {ID_FILE_NEW_BATTLE, "New &Battle...", O::App},
    {ID_VIEW_OBJECTIVE, "&Objective", O::View},
    {ID_PLAY_NETWORK, "&Network Battle...", O::App},
    {ID_PLAY_NETWORK_MESSAGE, "&Message to the Other Player...", O::App},
    {ID_PLAY_NETWORK_LEAVE, "&Leave Network Battle", O::App},
    {ID_FILE_NEW, "&New", O::App},
    {ID_FILE_OPEN, "&Open...", O::App},
    {ID_FILE_SAVE, nullptr, O::Document},
    {ID_FILE_SAVE_AS, "&Save As...", O::App},
    {ID_EDIT_COPY, nullptr, O::None},
    {ID_EDIT_CUT, nullptr, O::None},
    {ID_EDIT_PASTE, nullptr, O::None},
    {ID_EDIT_UNDO, "&Undo", O::Document},
    {ID_EDIT_REDO, "&Redo", O::Document},
    {ID_APP_ABOUT, "&About 1863: Brellhaven...", O::App},
    {ID_APP_EXIT, "E&xit", O::App},
    {ID_HELP_CONTENTS, "&Contents", O::App},
    {ID_NEXT_PANE, nullptr, O::None},
    {ID_PREV_PANE, nullptr, O::None},
    {ID_VIEW_TOOLBAR, "&Tool Bar", O::Frame},
    {ID_VIEW_STATUS_BAR, "&Status Bar", O::Frame},
};

// The array's order is the order shown, free of the id order that kCommands must keep.
// ID_FILE_SAVE is left out because its entry has no menu text; the tool bar carries it instead.
constexpr std::uint16_t kFileMenu[] = {ID_FILE_NEW,          ID_FILE_NEW_BATTLE,   ID_FILE_OPEN,         ID_FILE_SAVE_AS, ID_SEPARATOR,
                                       ID_FILE_WATCH_REPLAY, ID_FILE_TAKE_COMMAND, ID_SEPARATOR,    ID_APP_EXIT};
// Taking back the last order, and giving it again.
constexpr std::uint16_t kEditMenu[] = {ID_EDIT_UNDO, ID_EDIT_REDO};
// The choices of side lie flat in this popup, not in submenus. The four leading spaces of their
// texts make them look nested, so they must stay directly below their own Historical or Free
// entry.
constexpr std::uint16_t kPlayMenu[] = {
    ID_PLAY_HISTORICAL, ID_PLAY_HISTORICAL_UNION, ID_PLAY_HISTORICAL_CONFEDERATE, ID_PLAY_HISTORICAL_BOTH,
    ID_PLAY_FREE,       ID_PLAY_FREE_UNION,       ID_PLAY_FREE_CONFEDERATE,       ID_PLAY_FREE_BOTH,
    ID_SEPARATOR,       ID_PLAY_NETWORK,          ID_PLAY_NETWORK_MESSAGE,        ID_PLAY_NETWORK_LEAVE};
// ID_CMD_HEALTH and ID_CMD_STRENGTH have neither menu text nor an owner, so they are not listed
// here although Ctrl+H and Ctrl+R name them.
constexpr std::uint16_t kCommandMenu[] = {ID_CMD_START,  ID_CMD_STOP,       ID_CMD_STEP,    ID_CMD_AIM,
                                          ID_CMD_ENGAGE, ID_CMD_DISENGAGE, ID_CMD_ENTRENCH};
// Runs from slowest to fastest: about 9, 18, 36, 60 and 210 battle seconds a second by the items'
// texts. The ids do not rise with the speed (32856, 32780, 32857, 32782, 32783), so speeds cannot
// be compared or stepped through by id.
constexpr std::uint16_t kSpeedMenu[] = {ID_SPEED_GRADUAL, ID_SPEED_SLOW, ID_SPEED_NORMAL, ID_SPEED_FAST,
                                        ID_SPEED_TURBO};
// ID_SELECT_ARMY has an owner but no menu text, so it has no place here.
constexpr std::uint16_t kSelectMenu[] = {ID_SELECT_BRIGADE, ID_SELECT_DIVISION, ID_SELECT_CORPS, ID_SELECT_NAME};
// ID_EMPTY_ITEM is not a separator: its id is 2, not 0, and it has an entry in kCommands with an
// empty text. The router gives it an empty prompt without asking the string table.
constexpr std::uint16_t kMapMenu[] = {ID_MAP_ANTIQUE, ID_MAP_TERRAIN, ID_EMPTY_ITEM, ID_ZOOM_IN, ID_ZOOM_OUT,
                                      ID_PAN_LEFT,    ID_PAN_UP,      ID_PAN_RIGHT,  ID_PAN_DOWN};
// Grouped for the player, not by owner: the bars belong to Frame, the statistics and field notes
// to Document and the rest to View. Moving an item within the menu does not change who handles it.
constexpr std::uint16_t kViewMenu[] = {
    ID_VIEW_TOOLBAR,        ID_VIEW_TIME_BAR,    ID_VIEW_STATUS_BAR,     ID_SEPARATOR,          ID_VIEW_TROOP_STATS,
    ID_VIEW_FIELD_NOTES,    ID_SEPARATOR,        ID_TROOP_ICONS,    ID_LARGE_TROOP_ICONS, ID_TROOP_LINES,
    ID_TROOP_MOVEMENT,      ID_SHOW_CASUALTIES,  ID_COMBAT_ACTION,  ID_COMBAT_ZONES,      ID_VIEW_OBJECTIVE};
constexpr std::uint16_t kOptionsMenu[] = {
    ID_OPT_AUTO_ENTRENCH,    ID_OPT_FIXED_ARTILLERY, ID_SEPARATOR, ID_OPT_BATTLE_SOUNDS, ID_SEPARATOR,
    ID_OPT_DESCRIBE_HISTORY, ID_SEPARATOR,           ID_OPT_OPPONENT_CLASSIC, ID_OPT_OPPONENT_HARD};
// The closing separator sets these items off from the Films submenu, which kMenuBar attaches to
// the end of this popup.
constexpr std::uint16_t kHistoryMenu[] = {ID_HIST_BRELLHAVEN_ADDRESS, ID_HIST_TARV_ADDRESS, ID_HIST_BATTLE_SUMMARY,
                                          ID_HIST_AFTER_ACTION, ID_SEPARATOR};
// The seven films, so that a player can watch them whenever he likes.
constexpr std::uint16_t kFilmsMenu[] = {ID_FILM_TERRAIN,  ID_FILM_ARTILLERY, ID_FILM_RIFLES, ID_FILM_END_DAY1,
                                        ID_FILM_END_DAY2, ID_FILM_END_DAY3,  ID_FILM_MAKING};
// A named constant because MenuPopup holds its submenu by pointer: the constexpr kMenuBar needs an
// address that is fixed and lasts as long as the bar itself.
constexpr MenuPopup kFilmsPopup{"&Films", kFilmsMenu};
constexpr std::uint16_t kHelpMenu[] = {ID_HELP_CONTENTS, ID_APP_ABOUT};
constexpr std::uint16_t kDesignerMenu[] = {
    ID_DES_SET_TIME,
    ID_DES_SHOW_ERRORS,
    ID_DES_RESET_JULY1,
    ID_DES_RESET_JULY2,
    ID_DES_RESET_JULY3,
    ID_VIEW_GRID,
    ID_VIEW_TERRAIN,
    ID_VIEW_DEFENSE,
    ID_VIEW_MOVE_COST,
    ID_SEPARATOR,
    ID_DES_VICTORY_UNION_HOLDS,
    ID_DES_VICTORY_CONFED_TANYTOWN,
    ID_DES_VICTORY_UNION_DESTROYED,
    ID_DES_VICTORY_CONFED_DAMAGED,
    ID_DES_VICTORY_DRAW,
    ID_DES_NIGHT,
    ID_SEPARATOR,
    ID_DES_FRAME_COORDS,
    ID_DES_VIEW_COORDS,
    ID_DES_SCREEN_COORDS,
};

// Each id array converts to a span that takes its length along, so an id added to a menu above
// needs no change here. Select uses L as its mnemonic because Speed already has S.
constexpr MenuPopup kMenuBar[] = {
    {"&File", kFileMenu},       {"&Edit", kEditMenu},     {"&Play", kPlayMenu},     {"&Command", kCommandMenu},
    {"&Speed", kSpeedMenu},     {"Se&lect", kSelectMenu}, {"&Map", kMapMenu},
    {"&View", kViewMenu},       {"&Options", kOptionsMenu}, {"&History", kHistoryMenu, &kFilmsPopup},
    {"&Help", kHelpMenu},       {"Designer", kDesignerMenu},
};

// Separators come in pairs here, unlike the single ones of the menus: 8 zeros part the 20 commands
// into groups of 2, 3, 4, 6 and 5.
constexpr std::uint16_t kToolBar[] = {
    ID_FILE_OPEN,    ID_FILE_SAVE,       0,                0,           ID_CMD_START,    ID_CMD_STOP,
    ID_CMD_STEP,     0,                  0,                ID_CMD_AIM,  ID_CMD_ENGAGE,   ID_CMD_DISENGAGE,
    ID_CMD_ENTRENCH, 0,                  0,                ID_ZOOM_IN,  ID_ZOOM_OUT,     ID_PAN_LEFT,
    ID_PAN_UP,       ID_PAN_RIGHT,       ID_PAN_DOWN,      0,           0,               ID_VIEW_TOOLBAR,
    ID_VIEW_TIME_BAR, ID_VIEW_STATUS_BAR, ID_VIEW_TROOP_STATS, ID_VIEW_FIELD_NOTES,
};
// The header promises 28 entries, so adding or dropping one stops the build until both places are
// brought into line.
static_assert(std::size(kToolBar) == 28);

// Both Enter keys step, as the platform's Return key covers them. Alt+Backspace is
// undo; F6 and Shift+F6 switch panes.
const Accelerator kAccelerators[] = {
    {QKeyCombination(Qt::Key_Minus), ID_ZOOM_OUT},
    {QKeyCombination(Qt::CTRL, Qt::Key_A), ID_CMD_AIM},
    {QKeyCombination(Qt::CTRL, Qt::Key_C), ID_EDIT_COPY},
    {QKeyCombination(Qt::CTRL, Qt::Key_D), ID_CMD_DISENGAGE},
    {QKeyCombination(Qt::CTRL, Qt::Key_E), ID_CMD_ENGAGE},
    {QKeyCombination(Qt::CTRL, Qt::Key_G), ID_CMD_START},
    {QKeyCombination(Qt::CTRL, Qt::Key_H), ID_CMD_HEALTH},
    {QKeyCombination(Qt::CTRL, Qt::Key_N), ID_FILE_NEW},
    {QKeyCombination(Qt::CTRL, Qt::Key_O), ID_FILE_OPEN},
    {QKeyCombination(Qt::CTRL, Qt::Key_R), ID_CMD_STRENGTH},
    {QKeyCombination(Qt::CTRL, Qt::Key_S), ID_CMD_STOP},
    {QKeyCombination(Qt::CTRL, Qt::Key_T), ID_CMD_ENTRENCH},
    {QKeyCombination(Qt::CTRL, Qt::Key_V), ID_EDIT_PASTE},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus), ID_ZOOM_IN},
    // The main keyboard's plus, and the key it shares with "=", zoom in as well.
    {QKeyCombination(Qt::Key_Plus), ID_ZOOM_IN},
    {QKeyCombination(Qt::Key_Equal), ID_ZOOM_IN},
    // Ctrl+Z first: the key the Edit menu names.
    {QKeyCombination(Qt::CTRL, Qt::Key_Z), ID_EDIT_UNDO},
    {QKeyCombination(Qt::ALT, Qt::Key_Backspace), ID_EDIT_UNDO},
    {QKeyCombination(Qt::SHIFT, Qt::Key_Delete), ID_EDIT_CUT},
    {QKeyCombination(Qt::Key_Down), ID_PAN_DOWN},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {QKeyCombination(Qt::SHIFT, Qt::Key_F6), ID_PREV_PANE},
    {QKeyCombination(Qt::CTRL, Qt::Key_Insert), ID_EDIT_COPY},
    {QKeyCombination(Qt::SHIFT, Qt::Key_Insert), ID_EDIT_PASTE},
    {QKeyCombination(Qt::Key_Left), ID_PAN_LEFT},
    {QKeyCombination(Qt::Key_Return), ID_CMD_STEP},
    {QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter), ID_CMD_STEP},
    {QKeyCombination(Qt::Key_Right), ID_PAN_RIGHT},
    {QKeyCombination(Qt::Key_Up), ID_PAN_UP},
    {QKeyCombination(Qt::CTRL, Qt::Key_X), ID_EDIT_CUT},
    {QKeyCombination(Qt::CTRL, Qt::Key_Y), ID_EDIT_REDO},
};

}  // namespace

std::span<const CommandInfo> CommandTable()
{
    return kCommands;
}

// A binary search by id. ID_SEPARATOR has no entry and gives null, so a caller that walks a menu
// or the tool bar must treat the zeros apart.
const CommandInfo* FindCommand(std::uint16_t id)
{
    // lower_bound is only right on sorted data, so an entry put in the wrong place fails the build
    // instead of becoming impossible to find. Two equal ids would pass this check, and the search
    // would then return the first of them; ids must therefore be kept unique by hand.
    static_assert(std::is_sorted(std::begin(kCommands), std::end(kCommands),
                                 [](const CommandInfo& a, const CommandInfo& b) { return a.id < b.id; }));
    // Stops at the first id that is not below the one asked for, which may belong to another
    // command: 32781 is no command and lands on ID_SPEED_FAST, 32782.
    auto it = std::lower_bound(std::begin(kCommands), std::end(kCommands), id,
                               [](const CommandInfo& c, std::uint16_t value) { return c.id < value; });
    // The end must be tested before the entry is read, as an id above 59393, the last in the
    // table, runs past it. The comparison of ids then turns a near hit such as 32782 for 32781
    // into null.
    return it != std::end(kCommands) && it->id == id ? &*it : nullptr;
}

// Splits the string at its first line feed. A string without one is all prompt and leaves the tip
// empty; the router then shows the prompt as the tool tip too.
CommandPrompt PromptOf(std::uint16_t id)
{
    const std::string text = LoadResString(id);
    const auto lineFeed = text.find('\n');
    if (lineFeed == std::string::npos)
        return CommandPrompt{text, {}};
    // With "Stop\nHalt" the line feed is at 4, so the prompt is the first 4 characters and the tip
    // starts at 5. A line feed at the very end gives an empty tip, and later line feeds stay in
    // the tip.
    return CommandPrompt{text.substr(0, lineFeed), text.substr(lineFeed + 1)};
}

std::span<const MenuPopup> MenuBar()
{
    return kMenuBar;
}

std::span<const std::uint16_t> ToolBarEntries()
{
    return kToolBar;
}

// The order counts: the router adds a command's keys in this order, and MenuItemText prefers the
// earlier of two equally good ones. Each id must also be in CommandTable, because the router finds
// its action with at(), which throws for an unknown id.
std::span<const Accelerator> Accelerators()
{
    return kAccelerators;
}

// Spells out the keys the game names itself, so that their labels read the same on every platform,
// and leaves the others to Qt.
std::string KeyLabel(QKeyCombination key)
{
    std::string label;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    // The prefixes are added in a fixed order, Ctrl, Alt, Shift, however the combination was put
    // together.
    if (modifiers & Qt::ControlModifier)
        label += "Ctrl+";
    if (modifiers & Qt::AltModifier)
        label += "Alt+";
    if (modifiers & Qt::ShiftModifier)
        label += "Shift+";
    // The keypad flag is no prefix like the others. It becomes "Num " next to plus, minus, Return
    // and Enter; the arrows, Insert, Delete and Backspace are labelled without it.
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    const std::string num = keypad ? "Num " : "";
    const Qt::Key k = key.key();
    // Qt numbers the letter keys in sequence, so the distance from Key_A gives the letter: Key_G
    // is 6 further on, and 'A' + 6 is 'G'.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return label + static_cast<char>('A' + (k - Qt::Key_A));
    // Key_F6 is 5 after Key_F1, and the 1 added makes it "F6"; with Shift held the label is
    // "Shift+F6".
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return label + "F" + std::to_string(k - Qt::Key_F1 + 1);
    switch (k) {
    case Qt::Key_Plus: return label + num + "+";
    case Qt::Key_Minus: return label + num + "-";
    // Qt has two keys here: Key_Return on the main keyboard gives "[Return]", and Key_Enter with
    // the keypad flag gives "[Num Enter]".
    case Qt::Key_Return: return label + "[" + num + "Return]";
    case Qt::Key_Enter: return label + "[" + num + "Enter]";
    case Qt::Key_Left: return label + "[Left Arrow]";
    case Qt::Key_Up: return label + "[Up Arrow]";
    case Qt::Key_Right: return label + "[Right Arrow]";
    case Qt::Key_Down: return label + "[Down Arrow]";
    case Qt::Key_Insert: return label + "[Insert]";
    case Qt::Key_Delete: return label + "[Delete]";
    case Qt::Key_Backspace: return label + "[Backspace]";
    default: break;
    }
    // Passes the whole combination and drops label, because Qt writes the modifiers itself and
    // they would otherwise appear twice. Of the keys in kAccelerators only Key_Equal gets this
    // far.
    return QKeySequence(key).toString(QKeySequence::NativeText).toStdString();
}

std::string MenuItemText(const CommandInfo& command)
{
    // Null and empty differ: ID_EDIT_COPY has a null text and ends here although two keys run it,
    // while the "" of ID_EMPTY_ITEM goes on and comes out empty because no key names it.
    if (!command.menuText)
        return {};
    std::string text = command.menuText;
    // The main keyboard's key where there is one: the keypad's is the same key to a player.
    const Accelerator* shown = nullptr;
    // Goes through the whole list instead of stopping at the first match, since a main-keyboard
    // key may come after the keypad's.
    for (const Accelerator& accelerator : kAccelerators) {
        if (accelerator.id != command.id)
            continue;
        const bool keypad = (accelerator.key.keyboardModifiers() & Qt::KeypadModifier) != 0;
        // A later key replaces the shown one only when it is off the keypad and the shown one is
        // on it. For ID_ZOOM_IN the keypad's plus is taken first, the main plus replaces it, and
        // "=" no longer can. For ID_CMD_STEP, Return comes first and the keypad's Enter leaves it
        // in place.
        if (!shown || (!keypad && (shown->key.keyboardModifiers() & Qt::KeypadModifier)))
            shown = &accelerator;
    }
    // Qt's menus set what follows a tab in the column for keys, so ID_CMD_STEP shows "[Return]" to
    // the right of its text. A command without a key gets no tab at all.
    return shown ? text + "\t" + KeyLabel(shown->key) : text;
}
