#!/usr/bin/env python3
"""A local Zope with a small sample site, to try Quillet on.

    demo.py start            set it up (the first time) and start its Zope
    demo.py run COMMAND...   start it, run COMMAND --settings <its settings
                             file> (Quillet), and stop the Zope when COMMAND
                             ends (unless it was running before)
    demo.py stop             stop its Zope
    demo.py remove           stop it and remove everything it installed
    demo.py status           say where it lives and whether it runs

Everything lives in ${XDG_CACHE_HOME:-~/.cache}/quillet/demo: a Python
virtual environment with Zope and Products.PythonScripts (pip, from the
Python package index, or with QUILLET_ZOPE_WHEELS=DIR from that folder of
wheels alone, offline), a Zope instance on 127.0.0.1 whose first start makes
the sample site (data/demo), and settings.ini for Quillet (mode 0600) with the
server and the demo user's password, made at random for this instance and
kept nowhere else.
"""
import glob
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SITE = os.path.join(TOP, 'data', 'demo')
USER = 'demo'
# The first port tried for a new instance; a busy one gives way to the next.
FIRST_PORT = 8380
START_SECONDS = 90


def cache_home():
    return os.environ.get('XDG_CACHE_HOME') or os.path.join(os.path.expanduser('~'), '.cache')


BASE = os.path.join(cache_home(), 'quillet', 'demo')
VENV = os.path.join(BASE, 'venv')
INSTANCE = os.path.join(BASE, 'instance')
SETTINGS = os.path.join(BASE, 'settings.ini')
ZOPE_INI = os.path.join(INSTANCE, 'etc', 'zope.ini')
ZOPE_CONF = os.path.join(INSTANCE, 'etc', 'zope.conf')
PID_FILE = os.path.join(INSTANCE, 'var', 'zope.pid')
LOG = os.path.join(INSTANCE, 'var', 'log', 'runwsgi.out')
# Written last when an instance is set up: without it the set-up did not end
# and starts again from the beginning.
MADE = os.path.join(INSTANCE, '.site-made')


class DemoError(Exception):
    pass


def say(text):
    print('quillet demo: ' + text, flush=True)


def remove_command():
    return "sh %s --demo-remove   (or: rm -rf '%s')" % (os.path.join(TOP, 'scripts', 'run.sh'), BASE)


def debian_python():
    # The wheels a Debian machine builds are for its own Python, and Debian's
    # python3-* packages belong to it: prefer it to another python3 on PATH.
    return '/usr/bin/python3' if os.access('/usr/bin/python3', os.X_OK) else sys.executable


def run(args, what, **kw):
    """Runs args and raises DemoError naming what failed, with its output."""
    done = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, **kw)
    if done.returncode != 0:
        raise DemoError('%s failed (exit code %d):\n%s' % (what, done.returncode, done.stdout.rstrip()))
    return done.stdout


# --- the virtual environment -------------------------------------------------

def wheels_dir():
    wheels = os.environ.get('QUILLET_ZOPE_WHEELS', '')
    if not wheels:
        return None
    wheels = os.path.abspath(wheels)
    # pip names it Zope-* or, as newer tools normalise names, zope-*
    if not glob.glob(os.path.join(wheels, '[Zz]ope-[0-9]*.whl')):
        raise DemoError('QUILLET_ZOPE_WHEELS=%s holds no Zope wheel (Zope-*.whl)' % wheels)
    return wheels


def zope_version():
    found = glob.glob(os.path.join(VENV, 'lib', 'python3*', 'site-packages', '[Zz]ope-[0-9]*.dist-info'))
    return re.sub(r'^[Zz]ope-|\.dist-info$', '', os.path.basename(found[0])) if found else '?'


def ensure_venv():
    if os.access(os.path.join(VENV, 'bin', 'runwsgi'), os.X_OK):
        return
    wheels = wheels_dir()
    source = ('the wheels in ' + wheels + ' (offline)' if wheels
              else 'the Python package index (pypi.org; a minute or two)')
    say('installing Zope and Products.PythonScripts from %s into a virtual environment:\n  %s' % (source, VENV))
    shutil.rmtree(VENV, ignore_errors=True)
    venv = [debian_python(), '-m', 'venv']
    if wheels:
        # A folder of wheels made on Debian leaves to Debian's python3-*
        # packages what they ship (pytz, cffi, Beautiful Soup ...).
        venv.append('--system-site-packages')
    try:
        run(venv + [VENV], 'making the virtual environment (Debian: apt install python3-venv)')
        pip = [os.path.join(VENV, 'bin', 'python'), '-m', 'pip', 'install', '--quiet',
               '--disable-pip-version-check']
        if wheels:
            pip += ['--no-index', '--find-links', wheels]
        # [wsgi]: Paste, which the instance's zope.ini names for its access log.
        hint = '' if wheels else (' (without a connection to pypi.org, set QUILLET_ZOPE_WHEELS to a folder '
                                  'of wheels)')
        run(pip + ['Zope[wsgi]', 'Products.PythonScripts'], 'pip install' + hint)
    except BaseException:
        shutil.rmtree(VENV, ignore_errors=True)
        raise
    say('installed Zope %s' % zope_version())


# --- the instance and its site -----------------------------------------------

def port_is_free(port):
    with socket.socket() as s:
        # as the server binds: a port left in TIME_WAIT is free to it
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(('127.0.0.1', port))
        except OSError:
            return False
    return True


def free_port(preferred):
    for port in [preferred] + list(range(FIRST_PORT, FIRST_PORT + 20)):
        if port and port_is_free(port):
            return port
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def configured_port():
    with open(ZOPE_INI) as f:
        found = re.search(r'(?m)^port = (\d+)$', f.read())
    return int(found.group(1)) if found else 0


def configure_port(port):
    with open(ZOPE_INI) as f:
        text = f.read()
    text = re.sub(r'(?m)^port = \d+$', 'port = %d' % port, text)
    text = re.sub(r'(?m)^host = .*$', 'host = 127.0.0.1', text)
    with open(ZOPE_INI, 'w') as f:
        f.write(text)


def write_private(path, text):
    """Writes text to path, readable and writable by the user alone."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_NOFOLLOW, 0o600)
    with os.fdopen(fd, 'w') as f:
        os.fchmod(f.fileno(), 0o600)
        f.write(text)


def settings_text(port, password):
    # Quillet's settings file: the [SETTINGS] keys are the settings window's
    # control names.  Every box and choice is written, since a missing one
    # reads as ticked.  The password is kept as typed (SavePassword=1); a
    # Save in the window moves it to the keyring or seals it.
    return '\n'.join([
        '[SETTINGS]',
        'Hostname=127.0.0.1',
        'Port=%d' % port,
        'UseHttps=0',
        'Protocol=auto',
        'TheObject=/',
        'Username=' + USER,
        'Password=' + password,
        'SavePassword=1',
        'DisplayAfterEdit=1',
        'EditorExecutable=/usr/bin/editor',
        'EditByExe=0',
        'EditByExtension=0',
        'DefaultExtension=.html',
        'EditByTheEditor=1',
        'EditorFontName=DejaVu Sans Mono',
        'EditorFontSize=10',
        'EditorFontColor=-2147483640',
        'EditorBackgroundColor=16777215',
        '',
    ])


def set_settings_port(port):
    with open(SETTINGS) as f:
        text = f.read()
    new = re.sub(r'(?mi)^Port=.*$', 'Port=%d' % port, text, count=1)
    if new != text:
        write_private(SETTINGS, new)


def ensure_instance():
    if os.path.exists(MADE) and os.path.exists(SETTINGS):
        return False
    # A set-up that did not end is begun again.
    shutil.rmtree(INSTANCE, ignore_errors=True)
    say('making a Zope instance (database, configuration, logs) in\n  %s' % INSTANCE)
    password = secrets.token_urlsafe(18)
    # The instance's first user, a Manager; mkwsgiinstance keeps only its hash
    # (inituser), which the first start moves into the root's user folder.
    run([os.path.join(VENV, 'bin', 'mkwsgiinstance'), '-d', INSTANCE, '-u', '%s:%s' % (USER, password)],
        'mkwsgiinstance')
    configure_port(free_port(0))
    # The first start, by the instance's console: it makes the database and
    # the user and then the sample site, before any server holds the database.
    env = dict(os.environ, QUILLET_DEMO_SITE=os.path.join(SITE, 'site'))
    out = run([os.path.join(VENV, 'bin', 'zconsole'), 'run', ZOPE_CONF, os.path.join(SITE, 'make_site.py')],
              'making the sample site', cwd=INSTANCE, env=env)
    say(out.strip().splitlines()[-1] if out.strip() else 'sample site made')
    write_private(SETTINGS, settings_text(configured_port(), password))
    say('settings for Quillet (the server, user %s and its password, mode 0600):\n  %s' % (USER, SETTINGS))
    with open(MADE, 'w') as f:
        f.write('sample site from %s\n' % SITE)
    return True


# --- the server --------------------------------------------------------------

def running_pid():
    """The pid of this instance's running server, or None."""
    try:
        with open(PID_FILE) as f:
            pid = int(f.read().strip())
        with open('/proc/%d/cmdline' % pid, 'rb') as f:
            cmdline = f.read().split(b'\0')
    except (OSError, ValueError):
        return None
    return pid if ZOPE_INI.encode() in cmdline else None


def answers(port):
    try:
        urllib.request.urlopen('http://127.0.0.1:%d/' % port, timeout=2).close()
    except urllib.error.HTTPError:
        pass  # an answer all the same
    except OSError:
        return False
    return True


def log_tail(lines=25):
    try:
        with open(LOG, errors='replace') as f:
            return ''.join(f.readlines()[-lines:])
    except OSError:
        return ''


def start():
    """Sets up what is missing and starts the server; True when this call
    started it, False when it was running already."""
    if os.path.isdir(BASE) is False:
        os.makedirs(BASE, mode=0o700)
    # the database and the settings are the user's alone
    os.chmod(BASE, 0o700)
    ensure_venv()
    ensure_instance()
    pid = running_pid()
    if pid:
        port = configured_port()
        say('its Zope is running already (pid %d) at http://127.0.0.1:%d/' % (pid, port))
        return False
    port = free_port(configured_port())
    if port != configured_port():
        configure_port(port)
    set_settings_port(port)
    os.makedirs(os.path.dirname(LOG), exist_ok=True)
    with open(LOG, 'ab') as log:
        server = subprocess.Popen([os.path.join(VENV, 'bin', 'runwsgi'), ZOPE_INI], cwd=INSTANCE,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                  start_new_session=True)
    with open(PID_FILE, 'w') as f:
        f.write('%d\n' % server.pid)
    deadline = time.monotonic() + START_SECONDS
    while not answers(port):
        if server.poll() is not None:
            os.unlink(PID_FILE)
            raise DemoError('Zope ended at its start (exit code %d); %s says:\n%s'
                            % (server.returncode, LOG, log_tail()))
        if time.monotonic() > deadline:
            stop()
            raise DemoError('Zope did not answer within %d s; %s says:\n%s' % (START_SECONDS, LOG, log_tail()))
        time.sleep(0.2)
    say('Zope %s is answering at http://127.0.0.1:%d/ (pid %d; log %s)' % (zope_version(), port, server.pid, LOG))
    return True


def stop():
    pid = running_pid()
    if pid is None:
        if os.path.exists(PID_FILE):
            os.unlink(PID_FILE)
        return False
    os.kill(pid, signal.SIGTERM)
    for _ in range(100):
        if running_pid() is None:
            break
        time.sleep(0.1)
    else:
        os.kill(pid, signal.SIGKILL)
    # the server is our child only when this process started it
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass
    if os.path.exists(PID_FILE):
        os.unlink(PID_FILE)
    say('its Zope (pid %d) stopped' % pid)
    return True


def run_with(command):
    started = start()
    say('starting Quillet with that server: %s --connect --settings %s' % (' '.join(command), SETTINGS))
    say('to remove the demo later: ' + remove_command())
    child = subprocess.Popen(command + ['--connect', '--settings', SETTINGS])

    # Ctrl+C, a closed terminal or a kill end Quillet; the server is stopped
    # after it, here, whatever ended it.
    def forward(signum, frame):
        try:
            child.send_signal(signum)
        except OSError:
            pass
    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, forward)
    try:
        rc = child.wait()
        if rc < 0:
            rc = 128 - rc  # ended by a signal: as a shell reports it
    finally:
        if started:
            stop()
        else:
            say('its Zope was running before Quillet started, and keeps running (python3 %s stop stops it)'
                % os.path.abspath(__file__))
    return rc


def remove():
    stop()
    if os.path.isdir(BASE):
        shutil.rmtree(BASE)
        say('removed %s' % BASE)
    else:
        say('nothing to remove (%s does not exist)' % BASE)
    parent = os.path.dirname(BASE)
    try:
        os.rmdir(parent)  # only when nothing else of Quillet's is there
    except OSError:
        pass


def status():
    print('demo directory: %s%s' % (BASE, '' if os.path.isdir(BASE) else ' (not set up)'))
    if os.path.exists(MADE):
        print('settings file:  %s' % SETTINGS)
        pid = running_pid()
        print('Zope %s: %s' % (zope_version(), 'running (pid %d) at http://127.0.0.1:%d/' % (pid, configured_port())
                                if pid else 'stopped'))
    print('remove with:    %s' % remove_command())


def main(argv):
    command = argv[1] if len(argv) > 1 else ''
    try:
        if command == 'start':
            say('a local Zope with a sample site, all of it in\n  %s' % BASE)
            start()
            say('Quillet connects to it with: quillet --settings %s' % SETTINGS)
            say('to stop it: python3 %s stop' % os.path.abspath(__file__))
            say('to remove all of it: ' + remove_command())
        elif command == 'run' and len(argv) > 2:
            say('a local Zope with a sample site, all of it in\n  %s' % BASE)
            return run_with(argv[2:])
        elif command == 'stop':
            if not stop():
                say('its Zope is not running')
        elif command == 'remove':
            remove()
        elif command == 'status':
            status()
        else:
            sys.stderr.write(__doc__.split('\n\n')[1] + '\n')
            return 2
    except DemoError as e:
        sys.stderr.write('quillet demo: %s\n' % e)
        return 1
    except KeyboardInterrupt:
        sys.stderr.write('quillet demo: interrupted; what was half made is made again next time\n')
        return 130
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
