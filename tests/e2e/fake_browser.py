# The end-to-end tests' system browser: opens the address the program hands it (the sign-in
# receiver's start address, which sends it on to the consent page) and follows the redirects back
# to the program's receiver. Run as root, it first plays another local user of the machine (the
# nobody account), who knows what the opener's command line shows and, to be thorough, also the
# sign-in's state: that user looks for the state and the challenge in every process's command
# line, opens the start address itself and delivers a code of its own, with the right state, to
# the receiver. What it found and got back goes to the file named second.
import http.client, json, os, subprocess, sys, urllib.parse, urllib.request

start, out = sys.argv[1], sys.argv[2]
consent = start
parts = urllib.parse.urlparse(start)
if parts.hostname == "127.0.0.1":
    connection = http.client.HTTPConnection("127.0.0.1", parts.port, timeout=10)
    connection.request("GET", parts.path)
    answer = connection.getresponse()
    consent = answer.getheader("Location") or start
    connection.close()

PROBE = """
import json, os, socket, sys
secret = json.loads(sys.stdin.read())
seen = []
for pid in os.listdir("/proc"):
    if not pid.isdigit():
        continue
    try:
        text = open("/proc/" + pid + "/cmdline", "rb").read()
    except OSError:
        continue
    if secret["state"].encode() in text or secret["challenge"].encode() in text:
        seen.append(pid)

def ask(line):
    s = socket.create_connection(("127.0.0.1", secret["port"]), timeout=5)
    s.sendall((line + "\\r\\n\\r\\n").encode())
    got = b""
    try:
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    return len(got)

answers = [ask("GET " + secret["start"] + " HTTP/1.1"),
           ask("GET /callback?state=" + secret["state"] + "&code=foreign HTTP/1.1")]
print(json.dumps({"uid": os.getuid(), "seen": seen, "answers": answers}))
"""

if os.getuid() == 0:
    query = urllib.parse.parse_qs(urllib.parse.urlparse(consent).query)
    back = urllib.parse.urlparse(query["redirect_uri"][0])
    secret = json.dumps({"port": back.port, "start": parts.path, "state": query["state"][0],
                         "challenge": query["code_challenge"][0]})
    probe = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                            "/usr/bin/python3", "-c", PROBE],
                           input=secret, capture_output=True, text=True)
    with open(out, "w") as result:
        result.write(probe.stdout + probe.stderr)
urllib.request.urlopen(consent).read()
