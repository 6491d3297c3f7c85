# The end-to-end tests' system browser: takes the consent page's address from the page file the
# program hands it (or the address itself), and follows it to the program's receiver. Run as root,
# it first plays another local user of the machine (the nobody account): that user looks for the
# sign-in's state and challenge in every process's command line and delivers a code of its own,
# with the right state, to the receiver; what it found and got back goes to the file named second.
import html, json, os, re, subprocess, sys, urllib.parse, urllib.request
url, out = sys.argv[1], sys.argv[2]
if os.path.isfile(url):
    page = open(url, encoding="utf-8").read()
    url = html.unescape(re.search(r"content=\"0;url=([^\"]*)\"", page).group(1))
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
s = socket.create_connection(("127.0.0.1", secret["port"]), timeout=5)
s.sendall(("GET /callback?state=" + secret["state"] + "&code=foreign HTTP/1.1\\r\\n\\r\\n").encode())
got = b""
try:
    while True:
        chunk = s.recv(4096)
        if not chunk:
            break
        got += chunk
except OSError:
    pass
print(json.dumps({"uid": os.getuid(), "seen": seen, "answer": len(got)}))
"""
if os.getuid() == 0:
    query = urllib.parse.parse_qs(urllib.parse.urlparse(url).query)
    back = urllib.parse.urlparse(query["redirect_uri"][0])
    secret = json.dumps({"port": back.port, "state": query["state"][0],
                         "challenge": query["code_challenge"][0]})
    probe = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                            "/usr/bin/python3", "-c", PROBE],
                           input=secret, capture_output=True, text=True)
    open(out, "w").write(probe.stdout + probe.stderr)
urllib.request.urlopen(url).read()
