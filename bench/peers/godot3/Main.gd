# Builds one fixture scene, draws --frames frames as fast as it can and
# prints each frame's interval in milliseconds, one "frame-ms N" line each,
# then "median-ms N" and quits. Run as
#   godot3 --path bench/peers/godot3 -s Main.gd --video-driver GLES3 \
#     --audio-driver Dummy -- --scene boxes --count 1000 [--shadows] [--msaa 2] [--frames 300]
# Scenes: "camera" (one cube in front of the camera), "shadow" (a 10 x 10
# slab and a cube above it under the sun) and "boxes" (count half-unit boxes
# a unit apart on a slab). Kestu's left-handed coordinates are mirrored on z.
extends SceneTree

const BACKGROUND = Color(0.2, 0.3, 0.4)
const ALBEDO = Color(0.8, 0.8, 0.8)
const AMBIENT = Color(0.2, 0.2, 0.2)
const CUBE_COLOR = Color(1.0, 0.5, 0.0)
# The frames before the first measured one (shader compiles, first uploads).
const WARM_UP_FRAMES = 10

var scene = "boxes"
var count = 1000
var shadows = false
var msaa = 0
var frames = 300
# Kestu's fixtures run at its highest quality level: shadows reach up to
# 150 units from the camera, in one 2048 x 2048 map (project.godot's atlas
# size) fitted to the receivers it shades. Godot fits its map to the view up
# to its distance instead, so by default that distance is the slab's farthest
# corner (at most 150): the same receivers shadowed, the map spread over no
# more than they need. --shadow-distance sets it.
const KESTU_SHADOW_DISTANCE = 150.0
var shadow_distance = -1.0
var intervals = []
var last_usec = 0
var drawn = 0
var done = false

func _init():
	read_arguments()
	get_root().msaa = Viewport.MSAA_2X if msaa == 2 else Viewport.MSAA_DISABLED
	var world = Spatial.new()
	get_root().add_child(world)
	add_environment(world)
	if scene == "camera":
		build_camera_scene(world)
	elif scene == "shadow":
		build_shadow_scene(world)
	else:
		build_boxes_scene(world)

func read_arguments():
	var args = OS.get_cmdline_args()
	var i = 0
	while i < args.size():
		var name = args[i]
		var value = args[i + 1] if i + 1 < args.size() else ""
		if name == "--scene":
			scene = value
			i += 1
		elif name == "--count":
			count = int(value)
			i += 1
		elif name == "--frames":
			frames = int(value)
			i += 1
		elif name == "--msaa":
			msaa = int(value)
			i += 1
		elif name == "--shadow-distance":
			shadow_distance = float(value)
			i += 1
		elif name == "--shadows":
			shadows = true
		i += 1
	count = max(1, count)
	frames = max(1, frames)

func add_environment(world):
	var environment = Environment.new()
	environment.background_mode = Environment.BG_COLOR
	environment.background_color = BACKGROUND
	environment.ambient_light_color = AMBIENT
	environment.ambient_light_energy = 1.0
	environment.ambient_light_sky_contribution = 0.0
	var holder = WorldEnvironment.new()
	holder.environment = environment
	world.add_child(holder)

func lit_material(unshaded):
	var material = SpatialMaterial.new()
	material.albedo_color = CUBE_COLOR if unshaded else ALBEDO
	material.flags_unshaded = unshaded
	material.roughness = 1.0
	return material

func add_camera(world, position, tilt_degrees):
	var camera = Camera.new()
	camera.fov = 60.0
	camera.near = 0.3
	camera.far = 1000.0
	camera.translation = Vector3(position.x, position.y, -position.z)
	camera.rotation_degrees = Vector3(-tilt_degrees, 0, 0)
	world.add_child(camera)
	camera.make_current()

# The sun of the shadow and boxes fixtures: 50 degrees down, 30 to the left.
func add_sun(world, cast_shadows, camera_position, slab):
	var distance = shadow_distance
	if distance < 0.0:
		var corner = Vector3(0.5 * slab, 0.0, 0.5 * slab)
		distance = min(KESTU_SHADOW_DISTANCE, (corner - Vector3(0.0, camera_position.y, camera_position.z)).length() + 1.0)
	var pitch = deg2rad(50.0)
	var yaw = deg2rad(-30.0)
	var forward = Vector3(sin(yaw) * cos(pitch), -sin(pitch), -cos(yaw) * cos(pitch))
	var sun = DirectionalLight.new()
	sun.transform = Transform().looking_at(forward, Vector3.UP)
	sun.light_energy = 1.0
	sun.shadow_enabled = cast_shadows
	sun.directional_shadow_mode = DirectionalLight.SHADOW_ORTHOGONAL
	sun.directional_shadow_max_distance = distance
	world.add_child(sun)

func add_box(world, mesh, material, position, rotation_degrees = Vector3()):
	var box = MeshInstance.new()
	box.rotation_degrees = rotation_degrees
	box.mesh = mesh
	box.material_override = material
	box.translation = Vector3(position.x, position.y, -position.z)
	world.add_child(box)

func cube_mesh(size):
	var mesh = CubeMesh.new()
	mesh.size = size
	return mesh

func build_camera_scene(world):
	add_camera(world, Vector3(0, 0, -5), 0.0)
	# Kestu's (30, 40, 0) degrees about x then y, mirrored on z.
	add_box(world, cube_mesh(Vector3(1, 1, 1)), lit_material(true), Vector3(0, 0, 0), Vector3(-30, -40, 0))

func build_shadow_scene(world):
	add_camera(world, Vector3(0, 4, -6), 30.0)
	add_sun(world, true, Vector3(0, 4, -6), 10.0)
	var material = lit_material(false)
	add_box(world, cube_mesh(Vector3(10, 0.1, 10)), material, Vector3(0, -0.05, 0))
	add_box(world, cube_mesh(Vector3(1, 1, 1)), material, Vector3(0, 1, 0))

func build_boxes_scene(world):
	var side = int(ceil(sqrt(count)))
	var slab = max(float(side), 10.0)
	add_camera(world, Vector3(0, 0.6 * slab, -slab), 30.0)
	add_sun(world, shadows, Vector3(0, 0.6 * slab, -slab), slab)
	var material = lit_material(false)
	add_box(world, cube_mesh(Vector3(slab, 0.1, slab)), material, Vector3(0, -0.05, 0))
	var box = cube_mesh(Vector3(0.5, 0.5, 0.5))
	var first = -0.5 * float(side - 1)
	for index in range(count):
		add_box(world, box, material, Vector3(first + float(index % side), 0.25, first + float(index / side)))

func _idle(_delta):
	var now = OS.get_ticks_usec()
	drawn += 1
	if drawn > WARM_UP_FRAMES:
		intervals.append((now - last_usec) / 1000.0)
	last_usec = now
	if intervals.size() < frames or done:
		return false
	done = true
	for interval in intervals:
		print("frame-ms %.3f" % interval)
	var sorted = intervals.duplicate()
	sorted.sort()
	print("median-ms %.3f" % sorted[sorted.size() / 2])
	if OS.get_environment("PEER_SCREENSHOT") != "":
		var image = get_root().get_texture().get_data()
		# The viewport's texture is stored bottom row first.
		image.flip_y()
		image.save_png(OS.get_environment("PEER_SCREENSHOT"))
	quit()
	return true
