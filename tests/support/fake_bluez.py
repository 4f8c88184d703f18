#!/usr/bin/python3
"""A stand-in for BlueZ on a private bus: an adapter and devices as a JSON
file describes them, a profile manager, and devices whose ConnectProfile
hands the registered profile one end of a socket pair, the other end playing
the scanner.

The file: {"adapter": true, "powered": true, "devices": [{"address": ...,
"alias": ..., "paired": true, "uuids": [...], "connect": "ok" | "fail" |
"silent" | "busy", "send": "text sent at once", "close": true,
"run": "shell command on the socket", "dir": "folder for run"}],
"service": false (the bus without the service), "profile taken": true
(another program holds the serial port profile)}.
Prints "ready" once it owns org.bluez, and a line per event.
"""

import json
import os
import socket
import subprocess
import sys
import threading

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SPP = "00001101-0000-1000-8000-00805f9b34fb"
ADAPTER = "/org/bluez/hci0"


def say(text):
    print(text, flush=True)


def device_path(address):
    return ADAPTER + "/dev_" + address.replace(":", "_")


class Root(dbus.service.Object):
    def __init__(self, bus, config):
        super().__init__(bus, "/")
        self.config = config

    @dbus.service.method("org.freedesktop.DBus.ObjectManager", out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        objects = {}
        if not self.config.get("adapter", True):
            return dbus.Dictionary(objects, signature="oa{sa{sv}}")
        objects[dbus.ObjectPath(ADAPTER)] = {
            "org.bluez.Adapter1": {"Address": "00:AA:BB:CC:DD:EE",
                                   "Powered": dbus.Boolean(self.config.get("powered", True))}}
        for device in self.config["devices"]:
            objects[dbus.ObjectPath(device_path(device["address"]))] = {
                "org.bluez.Device1": {
                    "Address": device["address"], "Alias": device["alias"],
                    "Adapter": dbus.ObjectPath(ADAPTER),
                    "Paired": dbus.Boolean(device.get("paired", True)),
                    "Connected": dbus.Boolean(False),
                    "UUIDs": dbus.Array(device.get("uuids", [SPP]), signature="s")}}
        return dbus.Dictionary(objects, signature="oa{sa{sv}}")


class ProfileManager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/bluez")
        self.profiles = {}  # uuid -> (owner, path)

    @dbus.service.method("org.bluez.ProfileManager1", in_signature="osa{sv}", sender_keyword="sender")
    def RegisterProfile(self, path, uuid, options, sender=None):
        uuid = str(uuid).lower()
        if uuid in self.profiles:
            raise dbus.exceptions.DBusException("UUID already registered", name="org.bluez.Error.AlreadyExists")
        self.profiles[uuid] = (sender, str(path))
        say("registered %s %s" % (uuid, options.get("Role", "")))

    @dbus.service.method("org.bluez.ProfileManager1", in_signature="o", sender_keyword="sender")
    def UnregisterProfile(self, path, sender=None):
        for uuid, owner in list(self.profiles.items()):
            if owner == (sender, str(path)):
                del self.profiles[uuid]
                say("unregistered " + uuid)
                return
        raise dbus.exceptions.DBusException("no such profile", name="org.bluez.Error.DoesNotExist")


def play_scanner(end, device):
    """What the scanner does on its end of the connection."""
    if "run" in device:
        subprocess.Popen(device["run"], shell=True, stdin=end, stdout=end, cwd=device.get("dir"))
        end.close()
        return
    data = device.get("send", "").encode("latin-1")

    def send():
        end.sendall(data)
        if device.get("close"):
            end.close()
        else:
            # Holds the end open until the program lets go.
            while end.recv(4096):
                pass
            end.close()
    threading.Thread(target=send, daemon=True).start()


class Device(dbus.service.Object):
    def __init__(self, bus, manager, config, device):
        super().__init__(bus, device_path(device["address"]))
        self.bus = bus
        self.manager = manager
        self.config = config
        self.device = device

    @dbus.service.method("org.bluez.Device1", in_signature="s", async_callbacks=("reply", "error"))
    def ConnectProfile(self, uuid, reply, error):
        say("connect " + self.device["address"])
        how = self.device.get("connect", "ok")
        if not self.config.get("powered", True):
            return error(dbus.exceptions.DBusException("Resource Not Ready", name="org.bluez.Error.NotReady"))
        if how == "fail":
            return error(dbus.exceptions.DBusException("br-connection-page-timeout", name="org.bluez.Error.Failed"))
        if how == "busy":
            return error(dbus.exceptions.DBusException("Already Connected", name="org.bluez.Error.AlreadyConnected"))
        if how == "silent":
            return
        owner, path = self.manager.profiles[str(uuid).lower()]
        program_end, scanner_end = socket.socketpair()
        profile = self.bus.get_object(owner, path, introspect=False)

        def handed_over():
            program_end.close()
            play_scanner(scanner_end, self.device)
            reply()

        def refused(problem):
            say("NewConnection failed: %s" % problem)
            error(problem)
        profile.NewConnection(dbus.ObjectPath(self._object_path), dbus.types.UnixFd(program_end.fileno()),
                              dbus.Dictionary({}, signature="sv"), dbus_interface="org.bluez.Profile1",
                              reply_handler=handed_over, error_handler=refused)

    @dbus.service.method("org.bluez.Device1", in_signature="s")
    def DisconnectProfile(self, uuid):
        say("disconnect " + self.device["address"])


def main():
    with open(sys.argv[1]) as file:
        config = json.load(file)
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
    keep = [Root(bus, config)]
    manager = ProfileManager(bus)
    if config.get("profile taken"):
        manager.profiles[SPP] = (":another.program", "/another")
    keep.append(manager)
    for device in config["devices"]:
        keep.append(Device(bus, manager, config, device))
    name = dbus.service.BusName("org.bluez", bus) if config.get("service", True) else None
    say("ready")
    GLib.MainLoop().run()
    del name, keep


if __name__ == "__main__":
    main()
