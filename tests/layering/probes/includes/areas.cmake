# The table of the hand-made tree beside it, as the configure would write it for a project of that
# shape (cobble_check_layering): each area's include paths are its own include/ (and src/ for a
# library of the engine, the platform layer and the shell) followed by the public folders of what
# its library links. IncludeProbe.cmake copies this file beside its copy of the tree.
set(SOURCE_DIR "${TABLE_DIR}/tree")
# Inside the source tree, as build/release is: IncludeProbe.cmake writes a header of core there, as
# the build would generate it.
set(BINARY_DIR "${TABLE_DIR}/tree/build")
set(ENGINE_LAYERS "core;render;ui;app")
set(GAME_LAYERS "progress;gameplay+farm;app")
set(GAME_CHECKED "progress;gameplay;farm")
set(tree "${TABLE_DIR}/tree")
set(INCLUDE_PATHS_platform "${tree}/platform/include;${tree}/platform/src")
set(INCLUDE_PATHS_core "${tree}/engine/core/include;${tree}/engine/core/src;${tree}/build/engine/core/include")
set(INCLUDE_PATHS_render "${tree}/engine/render/include;${tree}/engine/render/src;${tree}/engine/core/include")
set(INCLUDE_PATHS_ui "${tree}/engine/ui/include;${tree}/engine/ui/src;${tree}/engine/core/include;${tree}/engine/render/include")
set(engine "${tree}/engine/core/include;${tree}/engine/render/include;${tree}/engine/ui/include;${tree}/engine/app/include;${tree}/platform/include")
set(INCLUDE_PATHS_app "${tree}/engine/app/include;${tree}/engine/app/src;${engine}")
set(INCLUDE_PATHS_shell "${tree}/shell/include;${tree}/shell/src;${engine}")
set(INCLUDE_PATHS_game_progress "${tree}/game/progress/include;${engine};${tree}/shell/include")
set(INCLUDE_PATHS_game_gameplay "${tree}/game/gameplay/include;${tree}/game/progress/include;${engine};${tree}/shell/include")
set(INCLUDE_PATHS_game_farm "${tree}/game/farm/include;${tree}/game/progress/include;${engine};${tree}/shell/include")
set(INCLUDE_PATHS_game_app "${tree}/game/app/include;${tree}/game/farm/include;${tree}/game/gameplay/include;${tree}/game/progress/include;${engine};${tree}/shell/include")
