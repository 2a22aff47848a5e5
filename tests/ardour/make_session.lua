-- Builds an Ardour session with the Dummy backend: one MIDI track at 48 kHz whose first
-- processor is the instrument, set to a factory program, then saves it and closes. The notes
-- go into the saved session afterwards (Ardour 7's Lua API cannot make a MIDI region).
-- Settings come from the environment: GW_SESSION_DIR, GW_SESSION_NAME, GW_PLUGIN_NAME,
-- GW_PLUGIN_TYPE (VST3 or LXVST) and GW_PROGRAM_NAME.
local function setting(name)
  local value = os.getenv(name)
  assert(value and value ~= "", name .. " is not set")
  return value
end

local dir = setting("GW_SESSION_DIR")
local name = setting("GW_SESSION_NAME")
local plugin_name = setting("GW_PLUGIN_NAME")
local plugin_type = ARDOUR.PluginType[setting("GW_PLUGIN_TYPE")]
local program_name = setting("GW_PROGRAM_NAME")
assert(plugin_type, "unknown plug-in type")

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")
create_session(dir, name, 48000)
assert(Session, "cannot create the session")

local midi = ARDOUR.DataType("midi")
local audio = ARDOUR.DataType("audio")
local tracks = Session:new_midi_track(ARDOUR.ChanCount(midi, 1), ARDOUR.ChanCount(audio, 2),
  true, ARDOUR.PluginInfo(), nil, nil, 1, "synth", ARDOUR.PresentationInfo.max_order,
  ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "cannot add a MIDI track")
local track = tracks:front()

local processor = ARDOUR.LuaAPI.new_plugin(Session, plugin_name, plugin_type, "")
assert(not processor:isnil(), "plug-in not found: " .. plugin_name)
assert(track:add_processor_by_index(processor, 0, nil, true) == 0, "cannot add the plug-in")

local plugin = processor:to_insert():plugin(0)
local preset = plugin:preset_by_label(program_name)
assert(preset and preset.valid, "no program named " .. program_name)
assert(plugin:load_preset(preset), "cannot load " .. program_name)
print("gw: " .. plugin:name() .. " on track " .. track:name() .. " playing " .. preset.label)
print("gw-superclock: " .. Temporal.superclock_ticks_per_second())

-- Ardour connects a new track's outputs to the master bus on a thread of its own, and may not
-- have done so yet when the session is saved: a session saved without them exports silence.
-- So the track's audio outputs are connected here, before the save.
local outputs = track:output()
local master = Session:master_out():input()
local channels = outputs:n_ports():n_audio()
assert(channels > 0 and master:n_ports():n_audio() >= channels, "the track has no audio outputs")
local made = 0
for i = 0, channels - 1 do
  local port = outputs:audio(i)
  local other = master:audio(i):name()
  -- The auto-connection may get there first; a second connection is refused, so only the
  -- result counts.
  if not port:connected_to(other) then
    if outputs:connect(port, other, nil) == 0 then
      made = made + 1
    end
  end
  assert(port:connected_to(other), "cannot connect " .. port:name() .. " to " .. other)
end
print("gw: " .. track:name() .. " outputs connected to " .. master:name() .. " (" .. made ..
  " of " .. channels .. " here, the rest by Ardour)")

-- The latencies Ardour compensates for, logged to explain an export that comes out shifted.
-- Each is asked for under pcall: a name this Ardour lacks prints as unknown instead of failing.
local function latency(label, ask)
  local ok, value = pcall(ask)
  print("gw-latency: " .. label .. " " .. (ok and tostring(value) or "unknown"))
end
latency("plug-in", function() return processor:signal_latency() end)
latency("track", function() return track:signal_latency() end)
latency("track playback", function() return track:playback_latency(false) end)
latency("master", function() return Session:master_out():signal_latency() end)
latency("worst output", function() return Session:worst_output_latency() end)
latency("block size", function() return Session:get_block_size() end)

assert(Session:save_state("", false, false, false, false, false) == 0, "cannot save")
close_session()
