#!/usr/bin/env bash
# Prints the HAProxy configuration that puts several dropline instances behind one address.
#
#   tools/deploy/haproxy_config.sh [options] TAG=HOST:PORT ... > /etc/haproxy/haproxy.cfg
#
#   --bind ADDRESS:PORT   where browsers connect (default *:443 with --certificate, else *:80)
#   --certificate FILE    a PEM file with the certificate chain and its key: TLS ends here
#   --path /dropline      the instances' http.path
#   --socket FILE         the runtime socket for drain and ready (default
#                         /run/haproxy/admin.sock; tools/deploy/instance_state.sh uses it)
#   --log TARGET          where HAProxy logs (default /dev/log, the system's log)
#   --daemon              run in the background (not under systemd; the tests use it)
#
# Each TAG is an instance's http.instance; its http.trusted_proxies must name this machine's
# address as the instance sees it. A request goes to the instance whose tag starts the page's
# session header, else its download link or its closing beacon, else the browser's cookie;
# a new visitor goes round-robin to an instance whose /healthz answers 200. An instance that is
# down is skipped: its pages get "session ended" from the instance they reach instead, and sign
# in again there.
set -euo pipefail

bind=""
certificate=""
path=/dropline
socket=/run/haproxy/admin.sock
log=/dev/log
daemon=""
instances=()

fail() {
    echo "haproxy_config.sh: $*" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --bind) bind=${2:?--bind needs ADDRESS:PORT}; shift 2 ;;
        --certificate) certificate=${2:?--certificate needs a file}; shift 2 ;;
        --path) path=${2:?--path needs a path}; shift 2 ;;
        --socket) socket=${2:?--socket needs a file}; shift 2 ;;
        --log) log=${2:?--log needs a target}; shift 2 ;;
        --daemon) daemon=yes; shift ;;
        -h | --help) sed -n '2,20p' "$0"; exit 0 ;;
        -*) fail "unknown option $1" ;;
        *) instances+=("$1"); shift ;;
    esac
done

[ ${#instances[@]} -gt 0 ] || fail "name at least one instance as TAG=HOST:PORT"
[[ "$path" =~ ^/[A-Za-z0-9_./-]*[A-Za-z0-9_]$ ]] || fail "--path must look like /dropline"
[ -n "$bind" ] || bind=$([ -n "$certificate" ] && echo "*:443" || echo "*:80")
declare -A seen=()
for instance in "${instances[@]}"; do
    [[ "$instance" =~ ^([A-Za-z0-9]{1,8})=([A-Za-z0-9.:-]+|\[[0-9a-fA-F:]+\]):([0-9]{1,5})$ ]] ||
        fail "'$instance' is not TAG=HOST:PORT with a tag of 1 to 8 letters and digits"
    tag=${BASH_REMATCH[1]}
    [ -z "${seen[$tag]:-}" ] || fail "the tag $tag is named twice"
    seen[$tag]=1
done

cat <<CONFIG
# Made by tools/deploy/haproxy_config.sh; make it again rather than editing it.
global
    log $log local0
    # An order desk: a few hundred browsers, each with a connection or two.
    maxconn 4000
    stats socket $socket mode 600 level admin
    stats timeout 30s
${daemon:+    daemon}
defaults
    mode http
    log global
    option httplog
    # A dead instance refuses at once; a slow one is given up on fast, and the request goes to
    # another instance (which answers "session ended" to a page that was not its own).
    timeout connect 2s
    retries 2
    option redispatch 1
    # Above the event channel's longest wait: a heartbeat every 30 s at most, an event that
    # waits 10 s for a locked row, a spreadsheet built for a minute.
    timeout client 120s
    timeout server 120s
    timeout http-request 10s
    timeout http-keep-alive 60s
    timeout queue 5s

frontend dropline
CONFIG
if [ -n "$certificate" ]; then
    echo "    bind $bind ssl crt $certificate ssl-min-ver TLSv1.2 alpn http/1.1"
    echo "    http-request set-header X-Forwarded-Proto https"
else
    echo "    bind $bind"
    echo "    http-request set-header X-Forwarded-Proto http"
fi
cat <<CONFIG
    # The instances trust X-Forwarded-For from this proxy only; what the browser sent is
    # replaced.
    http-request del-header X-Forwarded-For
    option forwardfor
    default_backend dropline_instances

backend dropline_instances
    balance roundrobin
    # Health decides where new visitors go. A page's requests still go to its own instance
    # when its check fails (the database is away: the instance says so itself); when the
    # instance does not answer at all, they go to another one, which ends the page's session.
    option persist
    # Keep-alive to the instances; an idle connection is reused only by requests that are safe
    # to send again.
    http-reuse safe
    option httpchk
    http-check send meth HEAD uri $path/healthz ver HTTP/1.1 hdr Host dropline-health
    http-check expect status 200
    default-server check inter 2s fall 2 rise 2
    acl page_header req.hdr(X-Dropline-Session) -m found
CONFIG
rule() { echo "    use-server $1 if $2"; }
for instance in "${instances[@]}"; do
    tag=${instance%%=*}
    rule "$tag" "{ req.hdr(X-Dropline-Session) -m beg $tag- }"
done
for instance in "${instances[@]}"; do
    tag=${instance%%=*}
    rule "$tag" "{ path_beg $path/download/$tag- }"
    rule "$tag" "{ path $path/end } { url_param(instance) -m str $tag }"
done
# A new page goes to the browser's instance unless that one is drained (weight 0).
for instance in "${instances[@]}"; do
    tag=${instance%%=*}
    rule "$tag" "!page_header { req.cook(dropline_browser) -m beg $tag- } { srv_weight(dropline_instances/$tag) gt 0 }"
done
for instance in "${instances[@]}"; do
    echo "    server ${instance%%=*} ${instance#*=}"
done
