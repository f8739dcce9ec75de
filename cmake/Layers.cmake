# The engine's layers, bottom first, with what each may know. A library may
# use the libraries of its own layer and of the layers below, never one
# above, by link or by include, and the libraries' links and includes form
# no cycle; the configure stops otherwise (cmake/KestuLayerCheck.cmake).
# A lower layer that must reach up declares a hook (a table of functions or a
# factory) that the higher layer fills at start-up.
#
# The object model holds handles to the managed counterparts of its objects
# and reaches the scripting runtime only through the hook table of
# Runtime/Core/Scripting/ScriptingHooks.h, part of the core, which the bridge
# fills: no include and no link goes up, and the checks make no exception.

kestu_layer(platform
  "the stand-ins for the platform's frameworks: Debian libraries and one another; they report through PlatformLayer/Foundation/PlatformLogSink.h"
  kestu_platformlayer_foundation kestu_platformlayer_coretext kestu_platformlayer_physx kestu_platformlayer_fmod
  kestu_platformlayer_eagl kestu_platformlayer_coremotion kestu_platformlayer_gamecontroller kestu_platformlayer_uikit
  kestu_platformlayer_vurdel kestu_platformlayer_quartzcore kestu_platformlayer_gamekit kestu_platformlayer_uikit_input
  kestu_platformlayer_uikit_views kestu_platformlayer_raknet kestu_platformlayer_metal kestu_platformlayer_avfoundation kestu_platformlayer_corevideo
  kestu_platformlayer_enlighten kestu_platformlayer_substance)

kestu_layer(core
  "memory, containers, strings, logging, threads, jobs and math; the scripting runtime only through ScriptingHooks.h"
  kestu_core kestu_core_math kestu_core_jobs kestu_core_newdelete)

kestu_layer(files
  "file systems, archives and compression, transfer back ends and type trees"
  kestu_files kestu_files_compression kestu_files_archive kestu_files_diskcache kestu_files_assetcatalog
  kestu_serialize kestu_serialize_json)

kestu_layer(objects
  "the object model: objects, game objects and components, the clocks, GUI styles, animated-property bindings; scripts only through hooks"
  kestu_core_objects kestu_core_batchdelete kestu_core_gameobjects kestu_time kestu_imgui kestu_animation_bindings)

kestu_layer(loading
  "serialized files, the persistent and preload managers; texture uploads and script threads only through LoadingHooks.h"
  kestu_serializedfile kestu_loading)

kestu_layer(scripting
  "the scripting bridge: script classes, behaviours, method calls, script fields and value conversion"
  kestu_scripting kestu_scripting_manager kestu_scripting_behaviours kestu_scripting_converters kestu_scripting_serialization)

kestu_layer(device
  "the graphics device, its formats, programs, command stream and back ends; platform services, settings and input"
  kestu_gfxdevice kestu_gfxdevice_formats kestu_gfxdevice_programs kestu_gfxdevice_opengles kestu_gfxdevice_metal kestu_gfxdevice_threaded
  kestu_platform kestu_platform_crashcontext kestu_platform_vr kestu_platform_notifications kestu_network kestu_network_manager kestu_settings kestu_input kestu_input_gui)

kestu_layer(assets
  "textures, meshes, shaders and materials, resources and asset bundles, scenes"
  kestu_misc kestu_graphics_textures kestu_graphics_textures_builtin kestu_graphics_textures_procedural kestu_graphics_geometry kestu_shaders
  kestu_scenemanager)

kestu_layer(rendering
  "cameras, culling and render loops, renderers and batching, lighting, shadows and global illumination, text and canvas"
  kestu_camera_scene kestu_graphics_renderergroup kestu_graphics_drawing kestu_graphics_renderers kestu_camera kestu_camera_commandbuffers
  kestu_camera_lighting kestu_gi kestu_gi_enlighten kestu_camera_probes kestu_camera_renderloops kestu_graphics_textures_custom kestu_camera_shadows kestu_shaders_instancing kestu_graphics_sprites
  kestu_shaders_warmup kestu_textrendering kestu_ui kestu_imgui_module kestu_graphics_textures_splash)

kestu_layer(player
  "the frame loop, audio with its mixers and playables, physics, particles, the animation core and clips, the director's playable graphs, web requests and the cloud analytics pipeline, device creation, the internal-call bodies, the shell's platform glue and the player's start-up"
  kestu_playerloop kestu_audio kestu_audio_mixer kestu_physics kestu_particlesystem kestu_animation_gaitrix kestu_animation kestu_director kestu_audio_director kestu_web kestu_shell_www kestu_web_requests kestu_connect kestu_settings_gfxdevicesetup kestu_scripting_bindings
  kestu_scripting_bindings_uicanvas kestu_scripting_bindings_textrendering kestu_scripting_bindings_playables kestu_scripting_bindings_particlesandphysics kestu_scripting_bindings_imgui kestu_scripting_bindings_rendering
  kestu_scripting_bindings_gamecenter kestu_scripting_bindings_notifications kestu_scripting_bindings_networking kestu_scripting_bindings_audio kestu_scripting_bindings_animation kestu_platform_gamecenter kestu_platform_shellglue kestu_platform_webview kestu_video kestu_player)

kestu_layer(scripts
  "the translated scripting API, the UI system over it and the game's scripts over both"
  kestu_scripts_engine kestu_scripts_engine_socialplatforms kestu_scripts_ui_core kestu_scripts_ui_events kestu_scripts_ui_layout kestu_scripts_ui_controls kestu_scripts_game)

kestu_layer(shell
  "the application shell and the content builder with the file writers it shares with tests: every engine layer"
  kestu_shell kestu_tools_archivewriter kestu_tools_typetreewriter kestu_tools_serializedfilewriter
  kestu_tools_shaderwriter kestu_tools_soundbankwriter kestu_tools_controllerbuilder kestu_tools_vurdelmetadata kestu_tools_content
  kestu_tools_gidata)

kestu_layer(tests
  "the shared support of the test suites: everything"
  kestu_tests_support kestu_tests_support_vurdel kestu_tests_object_model kestu_tests_loading_support
  kestu_tests_datafolder_support kestu_tests_gfxdevice_support kestu_tests_gles_support kestu_tests_gles_content_support
  kestu_tests_gamecenter_support kestu_tests_socialplatforms_support kestu_tests_support_engine_image kestu_tests_support_images kestu_tests_support_animation
  kestu_tests_support_scripted_world kestu_tests_support_network kestu_tests_support_scripting kestu_tests_endtoend_scripts kestu_tests_uiendtoend_scripts kestu_tests_support_playerdata
  kestu_tests_vurdelmetadata_assembly kestu_tests_support_web kestu_tests_scripts_game_support kestu_tests_support_metal kestu_tests_support_mainthread)
