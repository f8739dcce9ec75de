# The script images the player ships. The player, the content builder and
# every player-and-builder pair of the tests link this one list, so the
# metadata a builder writes from its linked declarations is the one its
# player was built with (a player refuses metadata written for another set).
# A new script library joins here, once.
set(KESTU_SHIPPED_SCRIPTS
    kestu_scripts_engine kestu_scripts_ui_core kestu_scripts_ui_layout kestu_scripts_ui_events kestu_scripts_ui_controls
    kestu_scripts_game)
